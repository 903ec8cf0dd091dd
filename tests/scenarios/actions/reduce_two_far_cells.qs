# A sheet holding two cells, its first and one in its last column: REDUCE Rows to One
# over all its columns reads only what it holds (and ends at once). The one record's
# rows stand side by side, a million output columns apart, and the result keeps the two
# that hold text.
new
cell A1 alpha
cell XFD1048575 omega
select A:XFD
answer message OK Yes No Cancel
answer bigmsg OK
call Actions "REDUCE Rows to One"
print sheets
print cells Sheet1-Reduced1!A2:D4
#### expected output
> print sheets
Quillary3016000000	2 (very hidden)
Sheet1	-1 (visible)
Sheet1-Reduced1	-1 (visible)	active
> print cells Sheet1-Reduced1!A2:D4
			
1	alpha	omega	
			
#### expected errors
> call Actions "REDUCE Rows to One"
quillary: message (exclamation) [OK]* [Cancel]
  ( REDUCE Rows to One ): The second column within your selection is completely empty.

  Data in the first column might appear as though it is in other columns if you did not finish importing it.

  After bringing text into Excel, select the column of text to be spread out into multiple columns and choose TextToColumns from Quillary's drop-down action list.

  You can continue if you are converting multiple columns of data that happen to be missing the second column. Entirely empty columns will be omitted in the output result.

  OK to Continue?
quillary: answered OK (queued)
quillary: message (exclamation) [Yes] [No]*
  ( REDUCE Rows to One ): NO CELL IS BOLDED.

  A bolded cell was NOT found in the selection. Bolding a cell indicates which column has cells with Items to be joined into a single cell for each part, and which rows of text are redundant.

  Please refer to Quillary's HELP about bolding a cell to direct the translation process. 

  Shortcut to bold one cell: First select all cells to be processed. Then hold the Ctrl key and click only one cell within that selection which you would like to bold. If you select more than one cell to be bolded, hold Ctrl and click only one cell again. "REDUCE Rows to One" will unbold the first area and then bold the last cell selected automatically when started.

  Choose NO to cancel. Then bold one cell.

  Choose YES to continue without joining Items or removing redundant text (only if bolding doesn't work well).
quillary: answered Yes (queued)
quillary: big message [OK "Indented"]* [Option "Name Change"] [Option2 "After Empty Cell"] [Cancel]
  "REDUCE Rows to One" has been initiated.   REDUCE ROWS based on WHICH STYLE?

  The original list will remain intact and a new sheet will be added.

  1) AFTER EMPTY CELL:  A new Part/Record begins at the first cell holding content following an empty cell in the first column. Every row up to the next empty first cell belongs to it.

  2) NAME CHANGE:  A new Part/Record begins at a cell with changed content in the first column. Rows whose first cell repeats the one above belong to the same Part/Record.

  3) INDENTED: A new Part/Record begins at a non-empty cell in the first column. Rows with an empty first cell below it belong to the same Part/Record.

  |||||||||||||||||||||||

  GROUPING ITEMS INTO A SINGLE CELL and COLLAPSING LIST (Bold one Cell):

  Bold the cell of the first Part/Record that holds its first Items (e.g. Reference Designators). The Items of that column are joined into a single comma delimited cell for each Part/Record, and the other rows of each Part/Record are collapsed into the columns of the bolded row, one line per row, leaving out text that repeats the row above.

  _______________________

  COLLAPSE LIST ONLY (Bold one cell in first column):

  Bolding a cell in the first column collapses each Part/Record into a single row without joining Items: every column keeps one line per row.

  To list only unique rows, sort the list first and use the NAME CHANGE style with the bolded cell in the first column.

  A single cell can show about 30 collapsed lines; longer records are better split before they are reduced.

  TIPS

  Without a bolded cell the rows of each Part/Record are put side by side on one row.

  NOTE

  Entirely empty columns are omitted in the output result.
quillary: answered OK (queued)
quillary: message [Yes]* [No]
  [Report Page Setup?]( REDUCE Rows to One ): Translation Complete. Apply default Printer Page_Setup?

  The new output results table is highlighted. The original source data is intact on its original sheet behind the new small window.

  To join multiple columns of cells in the new table, first rearrange them to be grouped together if necessary. Then select the group on a single row and use Paste_V.

  All numbers in the output results table have been converted to Text Numbers. To convert them to Number Values, use Quillary's NUMBER Values.

  To clean up commas and spaces to reduce fault messages, use Quillary's Comma Space||  Set.

  To clean up missing prefixes for Items with Index Numbers (e.g. Reference Designators), use Quillary's Prefix||  Set.

  To remove prefixes after processing, use Quillary's Prefix||  Clear.

  Choose YES to apply Quillary's default Printer Page_Setup. Choose NO if there might be printer problems.
quillary: answered No (queued)
quillary: message [Yes] [No]* [Cancel]
  [Report View?]( REDUCE Rows to One ): How would you like to arrange the Original Input List and the Output Results List for viewing?

  Don't Ask Again: To have your viewing choice applied every time Quillary creates a new sheet without displaying this dialog box. Use Quillary's Tools action to re-display this dialog box.

  Side-By-Side: Puts the source list and the translated list into Excel's side-by-side mode to examine both the original sheet and the output results sheet 

  Maximize: Maximizes the new smaller Excel window. 
  Keep Small Window: To leave the windows as presently displayed.

  If you already have multiple Excel windows open, you might want to minimize some of them and then use Excel's menu to re-assert Window>Arrange>Veritcal or Horizontal.
quillary: answered Cancel (queued)
