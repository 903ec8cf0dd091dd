# Get/Try with "Dups:Tag & Rprt" in CountIndex#: only the rows holding a duplicated
# Item are painted and tagged, each tag naming the duplicated Items of its row as the
# list writes them (R7, not R7-7; a range as it stands). When the column right of the
# selection holds the user's values and the tags are refused, nothing more is asked:
# duplicates were found, so there is no "NO DUPLICATES WERE FOUND" question.
new
cell A1 "R1, R2"
cell A2 R6
cell A3 R2
cell A4 C1-C3
cell A5 R7
cell A6 C2
cell A7 R7
cell A8 R10-R12
cell A9 R13
cell A10 Door
cell A11 Door
select A1:A11
set MainUserForm.CheckBox3.Value True
set MainUserForm.CheckBox4.Value True
set CompDupUserForm.LocatorLabel.Value True
set CompDupUserForm.ColorLeftEnable.Value True
answer compare UseNew
call GetSubtractSortCnt
print window
print cells A1:B11
print formats A1:A11

cell D1 R5
cell D2 R5
cell D3 R6
cell E1 v1
cell E2 v2
cell E3 v3
select D1:D3
answer compare UseNew
answer message No
call GetSubtractSortCnt
print cells D1:E3
print formats D1:D3
#### expected output
> print window
 Quilet> R1-R2, R2 <Quilet
> print cells A1:B11
R1, R2	R2
R6	
R2	R2
C1-C3	C1-C3
R7	R7
C2	C2
R7	R7
R10-R12	
R13	
Door	Door
Door	Door
> print formats A1:A11
A1	interior=&H80FFFF pattern=solid
A3	interior=&H80FFFF pattern=solid
A4	interior=&H80FFFF pattern=solid
A5	interior=&H80FFFF pattern=solid
A6	interior=&H80FFFF pattern=solid
A7	interior=&H80FFFF pattern=solid
A10	interior=&H80FFFF pattern=solid
A11	interior=&H80FFFF pattern=solid
> print cells D1:E3
R5	v1
R5	v2
R6	v3
> print formats D1:D3
D1	interior=&H80FFFF pattern=solid
D2	interior=&H80FFFF pattern=solid
#### expected errors
> call GetSubtractSortCnt
quillary: compare dialog [UseNew]* [UseCollected] [Cancel]
  "Dups:Tag & Rprt" has been initiated by using the "Get/Try" button.

  A single area has been selected. A Duplicates Summary will be placed in the clipboard and in Quillary's active window if you choose "OK" (regardless of your settings for Tagging and/or Highlighting Duplicates).

  When only one column has been selected, you can have TAGS placed to the right without needing to join all Items on the same row.

  When you make a single selection including multiple columns, you will only be able to have TAGS placed to the right if "Compare Each Row as a Single Item" is chosen.

  To compare each whole row against all other whole rows within the selection, turn on the "Compare Each Row as a Single Item" option.

  If TAGS are enabled, then any duplicate Item found will be copied into the column to the right to become the TAG.

  When multiple different areas are selected, this process will be similar to merely selecting the basic "Sort/Duplicates" option. The difference is that the "Sort/Duplicates" option places a Duplicates Summary inside a Comment Tag, whereas "Dups:Tag & Rprt" places a Duplicates Summary inside Quillary's Active Window and it will be immediately ready in the clipboard for pasting. And you have the option of placing Tags to the right when your Selection is a single Area. For multiple Selection Areas, placing Text Tags is not practical.

  » TO LIST UNIQUE ITEMS ONLY ONCE (REMOVING DUPLICATES):
  Use the following method to create a sorted list of all unique Items listed only once.

  Select the same area two times (hold the Ctrl key to make the second selection over the first selection). Turn on the "Dups:Tag & Rprt" option and click Quillary's "Get/Try". To compare each whole row against all other whole rows within the selection, turn on the "Compare Each Row as a Single Item" option. Every Item selected will be listed only once in the Duplicates Report (and the duplicates count will be doubled). Paste the Report to the worksheet. Read "Compare Each Row as a Single Item:" under NOTES below.
  _______________________
  NOTES:
  To Compare two selections for Uniques Items (not Duplicates), choose "COMPARE 2/Uniques" from Quillary's dropdown Action menu (can be used to quickly remove blank rows).

  » PASTING THE DUPLICATES SUMMARY REPORT:
  Because a Duplicates Summary Report can be pasted after completion, the option to generate an additional Summary Report sheet is not available.
  Because Excel's Edit>Paste can incorrectly paste Items as number values or as formulas, and it can overwrite existing content without warning, it is recommended that you use Quillary's "Paste Safe To Cursor" to correctly paste the Duplicates Summary Report into THREE COLUMNS. Exisiting content will not be overwritten.

  » "Compare Each Row as a Single Item":
  If you select this option, then when you use Excel's Edit>Paste to put the Duplicates Summary into a worksheet, the Summary will use AS MANY COLUMNS AS THE ORIGINAL content. Be sure not to overwrite existing content. No other warning will be given (Excel's Undo will revert the paste). However, the recommended method for pasting the Duplicates Report to the worksheet is to use Quillary's "Paste Safe To Cursor" Action. Initially, it will paste into only three columns. But then turn off Quillary's Sort option, select the column of Items in the report (not their counts) and click Quillary's "Get/Try" to bring them into Quillary's active window. Click Quillary's "Cell^Col" label to change to columnar, and then use Quillary's "Paste Safe To Cursor" to safely paste correct text into the worksheet using AS MANY COLUMNS AS THE ORIGINAL selection.

  Quillary sets the "TAB" delimiter in the TextToColumns dialog box when this option is chosen.
quillary: answered UseNew (queued)
quillary: the Query form is shown
quillary: the active cell is $A$1
quillary: line 24: fault: Duplicate, the Item R2, in these cells of Sheet1:
  A1	R1, R2
  A3	R2
> call GetSubtractSortCnt
quillary: compare dialog [UseNew]* [UseCollected] [Cancel]
  "Dups:Tag & Rprt" has been initiated by using the "Get/Try" button.

  A single area has been selected. A Duplicates Summary will be placed in the clipboard and in Quillary's active window if you choose "OK" (regardless of your settings for Tagging and/or Highlighting Duplicates).

  When only one column has been selected, you can have TAGS placed to the right without needing to join all Items on the same row.

  When you make a single selection including multiple columns, you will only be able to have TAGS placed to the right if "Compare Each Row as a Single Item" is chosen.

  To compare each whole row against all other whole rows within the selection, turn on the "Compare Each Row as a Single Item" option.

  If TAGS are enabled, then any duplicate Item found will be copied into the column to the right to become the TAG.

  When multiple different areas are selected, this process will be similar to merely selecting the basic "Sort/Duplicates" option. The difference is that the "Sort/Duplicates" option places a Duplicates Summary inside a Comment Tag, whereas "Dups:Tag & Rprt" places a Duplicates Summary inside Quillary's Active Window and it will be immediately ready in the clipboard for pasting. And you have the option of placing Tags to the right when your Selection is a single Area. For multiple Selection Areas, placing Text Tags is not practical.

  » TO LIST UNIQUE ITEMS ONLY ONCE (REMOVING DUPLICATES):
  Use the following method to create a sorted list of all unique Items listed only once.

  Select the same area two times (hold the Ctrl key to make the second selection over the first selection). Turn on the "Dups:Tag & Rprt" option and click Quillary's "Get/Try". To compare each whole row against all other whole rows within the selection, turn on the "Compare Each Row as a Single Item" option. Every Item selected will be listed only once in the Duplicates Report (and the duplicates count will be doubled). Paste the Report to the worksheet. Read "Compare Each Row as a Single Item:" under NOTES below.
  _______________________
  NOTES:
  To Compare two selections for Uniques Items (not Duplicates), choose "COMPARE 2/Uniques" from Quillary's dropdown Action menu (can be used to quickly remove blank rows).

  » PASTING THE DUPLICATES SUMMARY REPORT:
  Because a Duplicates Summary Report can be pasted after completion, the option to generate an additional Summary Report sheet is not available.
  Because Excel's Edit>Paste can incorrectly paste Items as number values or as formulas, and it can overwrite existing content without warning, it is recommended that you use Quillary's "Paste Safe To Cursor" to correctly paste the Duplicates Summary Report into THREE COLUMNS. Exisiting content will not be overwritten.

  » "Compare Each Row as a Single Item":
  If you select this option, then when you use Excel's Edit>Paste to put the Duplicates Summary into a worksheet, the Summary will use AS MANY COLUMNS AS THE ORIGINAL content. Be sure not to overwrite existing content. No other warning will be given (Excel's Undo will revert the paste). However, the recommended method for pasting the Duplicates Report to the worksheet is to use Quillary's "Paste Safe To Cursor" Action. Initially, it will paste into only three columns. But then turn off Quillary's Sort option, select the column of Items in the report (not their counts) and click Quillary's "Get/Try" to bring them into Quillary's active window. Click Quillary's "Cell^Col" label to change to columnar, and then use Quillary's "Paste Safe To Cursor" to safely paste correct text into the worksheet using AS MANY COLUMNS AS THE ORIGINAL selection.

  Quillary sets the "TAB" delimiter in the TextToColumns dialog box when this option is chosen.
quillary: answered UseNew (queued)
quillary: message [Yes]* [No]
  (  ): DUPLICATES HAVE BEEN FOUND "$D$1:$D$3" worksheet selection.

  You have chosen to put Tag Labels in the area to the right of your worksheet selection.

  But cells in the area to the right of this selection are not all empty. Typically, if those cells hold Tags as the result of a previous Duplicates Result, choose "YES" to remove them from this Duplicates Result. But if they are not previously placed Tags, choose "NO" for now, and then insert an empty column to receive Tags (Right-click the column identifier letter and "Insert").

  There are no existing Comment Box Tags to the right of your selection.
quillary: answered No (queued)
quillary: the Query form is shown
quillary: the active cell is $D$1
quillary: line 38: fault: Duplicate, the Item R5, in these cells of Sheet1:
  D1	R5
  D2	R5
#### expected status 1
