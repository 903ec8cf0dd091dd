# A fault takes the count's place in both labels, marks the Item in the window, sets the
# notice flag and clears the command-bar count.
new
cell A1 "R1, R2"
cell A2 R3
select A1:A2
call GetSubtractSortCnt
print count

# A duplicate.
cell A2 R2
call GetSubtractSortCnt
print window
print control MainUserForm.Label2.Caption
print control MainUserForm.label10.Caption
print control MainUserForm.CheckBox8.Value
print count

# A grammar fault.
cell A1 R1
cell A2 R1-R2-R3
set MainUserForm.CheckBox8.Value False
call GetSubtractSortCnt
print window
print control MainUserForm.Label2.Caption
print control MainUserForm.label10.Caption
print control MainUserForm.CheckBox8.Value
print count
#### expected output
> print count
Cnt= 3
> print window
 Quilet> R1-2, R2 <Quilet
> print control MainUserForm.Label2.Caption
 Duplicate
> print control MainUserForm.label10.Caption
 Duplicate
> print control MainUserForm.CheckBox8.Value
True
> print count

> print window
 Quilet> R1-R2-R3 <Quilet
> print control MainUserForm.Label2.Caption
Has More Than 1 Hyphen
> print control MainUserForm.label10.Caption
Has More Than 1 Hyphen
> print control MainUserForm.CheckBox8.Value
True
> print count

#### expected errors
> call GetSubtractSortCnt
quillary: the Query form is shown
quillary: the active cell is $A$1
quillary: line 12: fault: Duplicate, the Item R2, in these cells of Sheet1:
  A1	R1, R2
  A2	R2
> call GetSubtractSortCnt
quillary: the Query form is shown
quillary: the active cell is $A$2
quillary: line 23: fault: Has More Than 1 Hyphen, the Item R1-R2-R3, in these cells of Sheet1:
  A2	R1-R2-R3
#### expected status 1
