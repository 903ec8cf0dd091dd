# A sheet holding two cells, its first and its last: its used range is the whole sheet,
# 17 billion cells, yet Get/Try, "Case||  Upper" and the Query's search over it read only
# what it holds (and end at once).
new
cell A1 alpha
cell XFD1048576 "omega, alpha"
set MainUserForm.CheckBox1.Value True
select A:XFD
call GetSubtractSortCnt
print window
print control MainUserForm.Label2.Caption
select A:XFD
call Actions "Case||  Upper"
print cells A1
print cells XFD1048576
select B1
set QueryUserForm.Textbox1.Value OMEGA
query-events NextButton_Click
call GoQueryUserForm
#### expected output
> print window
alpha,omega,alpha
> print control MainUserForm.Label2.Caption
 IgnrIndex  Count = 3
> print cells A1
ALPHA
> print cells XFD1048576
OMEGA, ALPHA
#### expected errors
> call GoQueryUserForm
quillary: the Query form is shown; sending its events
quillary: the active cell is $B$1
quillary: Query event NextButton_Click
quillary: the active cell is $XFD$1048576
