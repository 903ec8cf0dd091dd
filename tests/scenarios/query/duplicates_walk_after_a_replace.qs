# In the duplicates walk the replacement text belongs to the name shown: when the walk
# goes on from apple to pear, the "Replace with" box holds pear, so a Replace there
# never writes apple over a pear. A Replace in the top-left cell of the selection (here
# the first cell of the second name) does not make the walk start that name again: the
# next Next shows the name's next cell, and the one after it ends the list.
new
cell A1 pear
cell A2 apple
cell A3 pear
cell A4 apple
select A1:A4
set MainUserForm.CheckBox1.Value True
set MainUserForm.CheckBox3.Value True
answer queryend Different
answer message OK OK
query-events NextButton_Click NextButton_Click ReplaceButtonClick NextButton_Click NextButton_Click
call GetSubtractSortCnt
print cells A1:A4
print comments
print control QueryUserForm.TextBox2.Value
#### expected output
> print cells A1:A4
pear
apple
pear
apple
> print comments
A1	hidden	Duplicates_Summary\nDup\t     2\tapple\nDup\t     2\tpear
> print control QueryUserForm.TextBox2.Value
pear
#### expected errors
> call GetSubtractSortCnt
quillary: the Query form is shown; sending its events
quillary: the active cell is $A$2
quillary: Query event NextButton_Click
quillary: the active cell is $A$4
quillary: Query event NextButton_Click
quillary: end of the Query pass [Repeat] [Different]*
  Found all the cells having apple
quillary: answered Different (queued)
quillary: the active cell is $A$1
quillary: Query event ReplaceButtonClick
quillary: message (information) [OK]
  No change.

  The replacement text specified 
  is the same as the original text.
quillary: answered OK (queued)
quillary: the active cell is $A$1
quillary: Query event NextButton_Click
quillary: the active cell is $A$3
quillary: Query event NextButton_Click
quillary: message (information) [OK]
  This is the last different Duplicate name found within your selection.

  Choose "Next" to review the other Duplicates with this same name.

  Choose "Different Name" to cycle back to the first Duplicate to review again.
quillary: answered OK (queued)
quillary: the active cell is $A$3
quillary: message (information) [OK]
  (  ): A new Comment Box has been placed in the top-left cell of the first area of your selection.

  You can Right-click the cell of the comment box and use Quillary's "Copy Comment Text" to copy the text into the clipboard for pasting.
quillary: answered OK (default)
quillary: line 17: fault: Duplicate, 2 Items are each in more than one cell of Sheet1:
  apple	A2, A4
  pear	A1, A3
#### expected status 1
