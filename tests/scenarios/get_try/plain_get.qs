# A plain Get/Try: the prefixes in the order first met, each with its numbers sorted and
# joined into ranges; the count in the caption (right-aligned) and on the command bar;
# the list on the clipboard and staged as text on the working sheet.
new
cell A1 "R5, R2"
cell A2 "C1,R1"
cell A3 R3
select A1:A3
call GetSubtractSortCnt
print window
print control MainUserForm.Label2.Caption
print control MainUserForm.Label2.TextAlign
print count
print clipboard
print cells Quillary3016000000!ExcelPaste
print formats Quillary3016000000!ExcelPaste
print control MainUserForm.Label11.Caption
print control MainUserForm.label10.Caption
print control MainUserForm.CheckBox8.Value
print selection
#### expected output
> print window
R1-3,R5,C1
> print control MainUserForm.Label2.Caption
Count = 5
> print control MainUserForm.Label2.TextAlign
2
> print count
Cnt= 5
> print clipboard
R1-3,R5,C1
> print cells Quillary3016000000!ExcelPaste
R1-3,R5,C1
> print formats Quillary3016000000!ExcelPaste
J1	format=@
> print control MainUserForm.Label11.Caption
     10 Characters.
> print control MainUserForm.label10.Caption

> print control MainUserForm.CheckBox8.Value
False
> print selection
Sheet1	$A$1:$A$3	$A$1
