# REDUCE Rows to One sorts, and the netlist conversion sorts and counts, each record's
# own Items through the block engine: what a Subtract button run left in list 2 is not
# taken out of them. A plain "Paste >" afterwards still writes a block less that list.
new
set MainUserForm.CheckBox1.Value True
set MainUserForm.CheckBox3.Value True
# The Subtract button leaves the selection's Items (R1, R2) in list 2.
cell D1 "R1, R2"
set MainUserForm.TextBox1.Value R5
select D1
call GetSubtractSortCntPasteTravel SubtractButton
cell A1 P1
cell B1 "R9, R2, R1"
cell A2 P2
cell B2 R2
select A1:B2,B1
call WholeColRow "REDUCE Rows to One"
answer bigmsg OK
answer message No Cancel
call Actions "REDUCE Rows to One"
print cells Sheet1-Reduced1!A3:C4
# Now U1 in list 2; every net keeps its nodes and their count.
sheet Sheet1
cell F1 U1
select F1
call GetSubtractSortCntPasteTravel SubtractButton
cell H1 "NET1; U1"
cell H2 "NET2; U1, R1"
select H1:H2
answer bigmsg OK
answer message No Cancel
call Actions "Netlist Cnvrt:Telesis"
print cells Sheet1-NetCnvrtd1!A3:D4
sheet Sheet1
set MainUserForm.CheckBox6.Caption Items
cell J1 "U1, U2"
select J1
call PasteRight Paste_>
print cells J1:K1
#### expected output
> print cells Sheet1-Reduced1!A3:C4
1	P1	R1,R2,R9
2	P2	R2
> print cells Sheet1-NetCnvrtd1!A3:D4
1	NET1	U1	1
2	NET2	R1,U1	2
> print cells J1:K1
U1, U2	U2
#### expected errors
> call Actions "REDUCE Rows to One"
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
> call Actions "Netlist Cnvrt:Telesis"
quillary: big message [OK]* [Cancel]
  "Netlist Cnvrt:Telesis" has been initiated.   OK To Convert Netlist?

  The original list will remain intact and a new sheet will be added.

  This will auto-convert a Telesis style netlist which has a format such that a line begins with a Name (called a Netname), followed by a semicolon and then at least one Item belonging to that Name (called a Node). Any additional rows of Items (Nodes) belonging to that same Name (Netname) must have more spaces at the beginning than the top-most row or else they must begin with a semicolon.

  Example of Telesis style netlist showing locations of semicolons and commas (and/or delimiting spaces). Words can be anything:
  NAME_A; ITEMa1, ITEMa2
  ;ITEMa3, ITEMa4
  NAME_B; ITEMb1, ITEMb2
  NAME_C; ITEMc1

  Select only the cells that should be sorted together (e.g. include all nets, exclude other statements). Convert dissimilar sections separately if necessary.

  To sort nodes (for comparison purposes, for example), use Quillary's IgnoreIndex# Mode along with the Sort option set.

  NET_NAMES are always sorted when "Netlist Cnvrt:Telesis" is used.

  For netlists that are not in this style, Excel's Find and Replace can often bring them into it, or Quillary's "Text Converter/Import" can split them into columns.

  Or split the lines into a net name column and node columns with TextToColumns, bold the first node cell and use "REDUCE Rows to One" to gather each net onto one row.
quillary: answered OK (queued)
quillary: message [Yes]* [No]
  [Report Page Setup?]( Netlist Cnvrt:Telesis ): Apply Quillary's default Printer Page_Setup?

  While using the print preview, try changing Portrait/Landscape and Fit To Pages Width/Tall.

  Choose NO if the worksheet has printer problems -- possibly due to a non-Excel generated worksheet.
quillary: answered No (queued)
quillary: message [Yes] [No]* [Cancel]
  [Report View?]( Netlist Cnvrt:Telesis ): How would you like to arrange the Original Input List and the Output Results List for viewing?

  Don't Ask Again: To have your viewing choice applied every time Quillary creates a new sheet without displaying this dialog box. Use Quillary's Tools action to re-display this dialog box.

  Side-By-Side: Puts the source list and the translated list into Excel's side-by-side mode to examine both the original sheet and the output results sheet 

  Maximize: Maximizes the new smaller Excel window. 
  Keep Small Window: To leave the windows as presently displayed.

  If you already have multiple Excel windows open, you might want to minimize some of them and then use Excel's menu to re-assert Window>Arrange>Veritcal or Horizontal.
quillary: answered Cancel (queued)
