# CommaSpace puts ", " between Items; IgnoreIndex# without Sort keeps the order of
# collection and marks the caption, which is then left-aligned.
new
cell A1 b
cell A2 a
cell A3 c
select A1:A3
set MainUserForm.CheckBox9.Value True
call GetSubtractSortCnt
print window
set MainUserForm.CheckBox1.Value True
call GetSubtractSortCnt
print window
print control MainUserForm.Label2.Caption
print control MainUserForm.Label2.TextAlign
#### expected output
> print window
b, a, c
> print window
b,a,c
> print control MainUserForm.Label2.Caption
 IgnrIndex  Count = 3
> print control MainUserForm.Label2.TextAlign
1
