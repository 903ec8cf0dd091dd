// The objects of the in-memory application: its names, worksheets, windows, workbooks
// and the application itself, the concrete classes behind the public face in
// platform/excel/memory/memory.h (whose opening comment tells how they behave). Only
// this folder includes this header.
#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/excel/excel.h"
#include "platform/excel/memory/formats.h"
#include "platform/excel/memory/internal/cells.h"
#include "platform/excel/memory/internal/merge_index.h"
#include "platform/excel/memory/memory.h"
#include "platform/excel/range.h"

namespace quillary::xl::memory {

using internal::Column;

// Declared ahead because the names, sheets and windows below hold references or pointers to these
// classes before their definitions appear.
class MemoryApplicationImpl;
class MemoryWorkbook;
class MemoryWorksheet;

// ---------------------------------------------------------------------------------------

class MemoryName final : public DefinedName {
 public:
  // Keeps a reference to `owner`, so a name must not outlive the collection that made it; `sheet`
  // is the sheet its `areas` lie on.
  MemoryName(class MemoryNames& owner, Text name, MemoryWorksheet* sheet, std::vector<Area> areas, bool visible);
  Text Name() const override { return name_; }
  Text RefersTo() const override;
  Text RefersToR1C1() const override;
  xl::Range RefersToRange() const override;
  bool Visible() const override { return visible_; }
  void SetVisible(bool visible) override { visible_ = visible; }
  void Delete() override;

  MemoryWorksheet* Target() const { return sheet_; }
  const std::vector<Area>& Areas() const { return areas_; }
  // Replaces the target sheet, the areas and the visibility on the same object, so references to
  // this name stay valid across a redefinition.
  void Redefine(MemoryWorksheet* sheet, std::vector<Area> areas, bool visible);
  // After this, Target() returns null; the name keeps its areas, but it no longer has a sheet to
  // place them on.
  void DropTarget() { sheet_ = nullptr; }

 private:
  // The elaborated `class MemoryNames` also declares that class here, since MemoryNames is defined
  // only after MemoryName.
  class MemoryNames& owner_;
  Text name_;
  MemoryWorksheet* sheet_;  // null once its sheet is deleted (#REF!)
  std::vector<Area> areas_;
  bool visible_;
};

// A Names collection: of a sheet (sheet-level names) or of a workbook.
class MemoryNames final : public NameCollection {
 public:
  // Only references are kept: the collection must not outlive `book`, nor `sheet` when one is
  // given.
  MemoryNames(MemoryWorkbook& book, MemoryWorksheet* sheet) : book_(book), sheet_(sheet) {}
  // Counts only the live names in names_; names moved to deleted_ are not counted.
  long Count() const override { return static_cast<long>(names_.size()); }
  DefinedName& Item(long index) override;
  DefinedName& Item(TextView name) override;
  DefinedName& Add(TextView name, const xl::Range& refersTo, bool visible = true) override;
  DefinedName& AddR1C1(TextView name, TextView refersToR1C1, bool visible = true) override;

  MemoryName* Lookup(TextView name);
  void Remove(MemoryName& name);
  // A sheet is deleted: its names go, the names referring to it lose their target.
  void SheetDeleted(MemoryWorksheet& sheet);

 private:
  // The step shared by the ways of adding a name, taking the reference as a sheet and a list of
  // areas rather than as a Range or an R1C1 text.
  DefinedName& Define(TextView name, MemoryWorksheet* sheet, std::vector<Area> areas, bool visible);
  MemoryWorkbook& book_;
  MemoryWorksheet* sheet_;
  // The live names, in the order Count and the index-based Item walk them.
  std::vector<std::unique_ptr<MemoryName>> names_;
  // Each entry is a unique_ptr, so an object held here stays alive; a removed name therefore need
  // not be destroyed while references to it are still held.
  std::vector<std::unique_ptr<MemoryName>> deleted_;
};

// ---------------------------------------------------------------------------------------

class MemoryWorksheet final : public FileSheet {
 public:
  // `name` becomes the sheet's name as given; the grid size is kept in rows_ and cols_.
  MemoryWorksheet(MemoryWorkbook& book, Text name);
  ~MemoryWorksheet() override;

  Workbook& Parent() override;
  Text Name() const override { return name_; }
  void SetName(TextView name) override;
  long Index() const override;
  // A long rather than a bool, because visibility is one of the xlSheet constants; a new sheet
  // starts as xlSheetVisible.
  long Visible() const override { return visible_; }
  void SetVisible(long visible) override;
  void Activate() override;
  void Select() override;
  void Delete() override;
  NameCollection& Names() override { return names_; }
  // The grid's height and width held by the sheet, not the extent of its filled cells; UsedRange
  // covers that.
  long RowsCount() const override { return rows_; }
  long ColumnsCount() const override { return cols_; }
  xl::Range Range(TextView reference) override;
  xl::Range Range(const xl::Range& cell1, const xl::Range& cell2) override;
  xl::Range Range(TextView cell1, TextView cell2) override;
  xl::Range Cells(long row, long col) override;
  xl::Range Rows(long row) override;
  xl::Range Columns(long col) override;
  xl::Range UsedRange() override;
  // Only the on/off state; the options given to Protect are kept separately and returned by
  // Protection().
  bool ProtectContents() const override { return protected_; }
  void Protect(const xl::Protection& options = {}) override;
  void Unprotect() override;
  xl::Protection Protection() const override { return protection_; }
  // Returns a copy, so changes to the returned value take effect only through SetPageSetup.
  xl::PageSetup GetPageSetup() override { return pageSetup_; }
  void SetPageSetup(const xl::PageSetup& page) override { pageSetup_ = page; }
  std::vector<xl::Range> Comments() override;
  void AddHyperlink(const xl::Range& anchor, TextView address, TextView subAddress = {},
                    TextView textToDisplay = {}) override;
  void Paste(const xl::Range& destination) override;

  Variant CellValue(long row, long col) override;
  void SetValue(const Area& area, const Variant& value) override;
  void ReadValues(const Area& area, std::vector<Variant>& out) override;
  void WriteValues(const Area& area, std::span<const Variant> values) override;
  void StoreValues(const Area& area, std::span<const Variant> values) override;
  void ReserveRows(const Area& area) override;
  Text CellFormula(long row, long col) override;
  bool CellHasFormula(long row, long col) override;
  void ClearContents(std::span<const Area> areas) override;
  void ClearFormats(std::span<const Area> areas) override;
  CellPos End(long row, long col, long direction) override;
  std::vector<Area> FilledAreas(const Area& area) override;
  std::optional<CellPos> Find(std::span<const Area> within, const FindArgs& args) override;
  std::optional<CellPos> FindNext(std::span<const Area> within, std::optional<CellPos> after) override;
  void Sort(const Area& block, const SortArgs& args) override;
  std::optional<Area> MergedAreaAt(long row, long col) override;
  void Merge(const Area& area) override;
  void UnMerge(const Area& area) override;
  // Built anew from the merge index on each call; the result is a copy.
  std::vector<Area> MergedAreas() override { return merges_.All(); }
  void Select(std::span<const Area> areas) override;
  void Activate(const Area& area) override;
  // A copy of the stored selection; changing it does not select anything.
  std::vector<Area> SelectionAreas() override { return selection_; }
  CellPos ActiveCellPos() override { return active_; }
  Variant GetFormat(const Area& area, FormatKey key, long index = 0) override;
  void SetFormat(const Area& area, FormatKey key, const Variant& value, long index = 0) override;
  Variant RowsHidden(long row1, long row2) override;
  void SetRowsHidden(long row1, long row2, bool hidden) override;
  Variant ColumnsHidden(long col1, long col2) override;
  void SetColumnsHidden(long col1, long col2, bool hidden) override;
  Variant ColumnWidth(long col1, long col2) override;
  void SetColumnWidth(long col1, long col2, double width) override;
  Variant RowHeight(long row1, long row2) override;
  void SetRowHeight(long row1, long row2, double height) override;
  void AutoFitColumns(const Area& area) override;
  void AutoFitRows(const Area& area) override;
  std::optional<CommentData> CellComment(long row, long col) override;
  void SetCellComment(long row, long col, std::optional<CommentData> comment) override;
  void ClearComments(std::span<const Area> areas) override;
  std::vector<Hyperlink> CellHyperlinks(const Area& area) override;
  void AutoFill(const Area& source, const Area& destination) override;
  void DataSeries(const Area& area, const DataSeriesArgs& args) override;
  void AutoFilter(const Area& area) override;
  std::optional<Area> AutoFilterArea() override { return filter_; }
  void InsertColumns(long col1, long col2) override;
  void DeleteColumns(long col1, long col2) override;
  bool ColumnsMoved() const override { return columnsMoved_; }
  // Two readings of this count that are equal mean that no column recorded a content change
  // between them.
  std::uint64_t CellChanges() const override { return cellChanges_; }
  void TextToColumns(const Area& area, const TextToColumnsArgs& args) override;
  double CellLeft(long col) override;
  double CellTop(long row) override;
  double CellWidth(long col) override;

  // ----- for the memory backend and tests -----
  MemoryWorkbook& Book() { return book_; }
  MemoryNames& SheetNames() { return names_; }
  bool Deleted() const { return deleted_; }
  void MarkDeleted() { deleted_ = true; }
  // Non-empty cells of an area (CountA), without visiting the empty ones.
  std::int64_t CountFilled(const Area& area);
  // Bytes the text storage of column `col` holds (live and not yet reclaimed).
  std::size_t HeldTextBytes(long col) const;
  // ----- FileSheet -----
  void EnterTexts(long row1, long col, std::span<const TextView> typed) override;
  // Takes a file's cells as they are (Column::StoreFileCell), so a formula can keep the value the
  // file gave it, which CellHasCachedValue then reports.
  void StoreCells(long row1, long col, std::span<const FileCell> cells) override;
  bool CellHasCachedValue(long row, long col) override;
  void KeepWriting(long row, long col, const CellWriting& writing) override;
  std::optional<CellWriting> Writing(long row, long col) override;
  // The number of Column slots, not the number of non-empty columns.
  long StoredColumns() const override { return static_cast<long>(columns_.size()); }
  std::optional<long> NextFilledRow(long col, long row) const override;
  void VisitFormats(const std::function<void(const Area&, const CellFormat&)>& visit) const override;
  void PutFormat(const Area& area, const CellFormat& f) override;
  std::vector<std::pair<long, long>> HiddenRowBands() const override;
  // Returns a reference to the stored map, which holds only rows given a height, so the caller
  // sees later changes.
  const std::map<long, double>& RowHeights() const override { return rowHeight_; }
  std::vector<std::pair<CellPos, Hyperlink>> HyperlinkCells() const override;
  void PutHyperlink(long row, long col, const Hyperlink& link) override;

 private:
  friend class MemoryWorkbook;
  void Live() const;
  // Returns a pointer so that a read of a column without a Column object can proceed without
  // creating one; EnsureCol is the path that creates it.
  Column* Col(long col) const;
  Column& EnsureCol(long col);
  // Paste of the clipboard's text.
  void PasteText(const xl::Range& destination, TextView text);
  // Range.Value = array: the checks, then each column's values entered with the entry
  // rules (`typed`) or stored as the caller knows them.
  void WriteArea(const Area& area, std::span<const Variant> values, bool typed);
  // The column that `count` entries down from (row1, col) go to, once the sheet allows
  // them; nullptr for no entries.
  Column* EntryColumn(long row1, long col, std::size_t count);
  void CheckCell(long row, long col) const;
  void CheckArea(const Area& a) const;
  void CheckWritable(const Area& a, const char* member);
  void CheckFormattable(const char* member);
  // Takes its areas by value and returns them widened, leaving the caller's list untouched.
  std::vector<Area> WidenToMerges(std::vector<Area> areas) const;
  Variant FormatOver(const Area& area, FormatKey key, long edge);
  void FormatCells(const Area& area, FormatKey key, long edge, const Variant& value);
  // Every cell of the area takes the format `change` maps its format to.
  template <class Change>
  void Reformat(const Area& area, Change&& change);
  void EnterCell(long row, long col, const Variant& value);
  // Clears the non-empty cells of the areas.
  void ClearCells(std::span<const Area> areas);
  // Works from FindSettings, the form the application keeps in FindState, and from an optional
  // position to continue after.
  std::optional<CellPos> Search(std::span<const Area> within, const FindSettings& s, std::optional<CellPos> after);
  void ShiftColumns(long from, long by);
  xl::Range Resolve(TextView reference);

  MemoryWorkbook& book_;
  Text name_;
  // Holds one of the xlSheet visibility constants.
  long visible_ = xlSheetVisible;
  bool deleted_ = false;
  bool columnsMoved_ = false;      // columns were inserted or deleted
  std::uint64_t cellChanges_ = 0;  // CellChanges: its columns count their changes in it
  // Fixed per sheet; RowsCount and ColumnsCount report them.
  long rows_, cols_;
  // Column is neither copyable nor movable and holds references, so each one lives behind a
  // unique_ptr; its address survives growth of the vector.
  std::vector<std::unique_ptr<Column>> columns_;
  // An id in the workbook's FormatTable, where 0 is the default format.
  std::uint32_t sheetFormat_ = 0;
  // One byte for each row, rather than a map, for the hidden flags.
  std::vector<std::uint8_t> rowHidden_;
  // Only rows given an explicit height appear; every other row has the default height.
  std::map<long, double> rowHeight_;
  internal::MergeIndex merges_;
  std::vector<Area> selection_;
  // A new sheet's active cell is row 1, column 1.
  CellPos active_{1, 1};
  // One comment per cell, keyed by (row, column), so the map iterates row by row.
  std::map<std::pair<long, long>, CommentData> comments_;  // (row, col)
  // A cell can carry several hyperlinks, kept in the order of the vector.
  std::map<std::pair<long, long>, std::vector<Hyperlink>> links_;
  MemoryNames names_;
  bool protected_ = false;
  xl::Protection protection_;
  xl::PageSetup pageSetup_;
  std::optional<Area> filter_;
  std::optional<Area> formatBox_;  // bounding box of the cells given formats
};

// ---------------------------------------------------------------------------------------

class MemoryWindow final : public Window {
 public:
  // Holds only a reference to its workbook, which must outlive the window.
  MemoryWindow(MemoryWorkbook& book) : book_(book) {}
  Workbook& Parent() override;
  Text Caption() const override;
  void SetCaption(TextView caption) override { caption_ = Text(caption); }
  long Index() const override;
  xl::Range RangeSelection() override;
  xl::Range ActiveCell() override;
  long WindowState() const override { return state_; }
  void SetWindowState(long state) override { state_ = state; }
  double Top() const override { return top_; }
  void SetTop(double v) override { top_ = v; }
  double Left() const override { return left_; }
  void SetLeft(double v) override { left_ = v; }
  double Height() const override { return height_; }
  void SetHeight(double v) override { height_ = v; }
  double Width() const override { return width_; }
  void SetWidth(double v) override { width_ = v; }
  bool FreezePanes() const override { return freeze_; }
  void SetFreezePanes(bool freeze) override { freeze_ = freeze; }
  void Activate() override;
  Window& NewWindow() override;
  void Close() override;

  MemoryWorkbook& Book() { return book_; }

 private:
  MemoryWorkbook& book_;
  // Unset until SetCaption gives one; Caption() is computed rather than returning this field
  // directly.
  std::optional<Text> caption_;
  long state_ = xlNormal;
  // A new window starts at the top left, 400 points high and 600 wide.
  double top_ = 0, left_ = 0, height_ = 400, width_ = 600;
  bool freeze_ = false;
};

// Application.Windows (all windows) or Workbook.Windows (a workbook's).
class MemoryWindows final : public WindowCollection {
 public:
  // `book_` selects whose windows the collection shows; both the application and a workbook build
  // one of these.
  MemoryWindows(MemoryApplicationImpl& app, MemoryWorkbook* book) : app_(app), book_(book) {}
  long Count() const override;
  Window& Item(long index) override;
  Window& Item(TextView caption) override;
  void Arrange(long arrangeStyle, bool activeWorkbook = false) override;
  void CompareSideBySideWith(TextView caption) override;
  bool SyncScrollingSideBySide() const override;
  void SetSyncScrollingSideBySide(bool on) override;
  void BreakSideBySide() override;

 private:
  // Returns a fresh vector of pointers each time, so the collection keeps no list of its own to
  // fall out of step.
  std::vector<MemoryWindow*> List() const;
  MemoryApplicationImpl& app_;
  MemoryWorkbook* book_;
};

// Holds only a reference to its workbook; the sheets themselves live in the workbook's SheetList.
class MemorySheets final : public SheetCollection {
 public:
  explicit MemorySheets(MemoryWorkbook& book) : book_(book) {}
  long Count() const override;
  Worksheet& Item(long index) override;
  Worksheet& Item(TextView name) override;
  Worksheet& Add(const SheetAddArgs& args = {}) override;

 private:
  MemoryWorkbook& book_;
};

class MemoryWorkbook final : public FileBook {
 public:
  MemoryWorkbook(MemoryApplicationImpl& app, Text name, GridSize grid);
  ~MemoryWorkbook() override;
  Application& Parent() override;
  Text Name() const override { return name_; }
  // Worksheets and Sheets return the same collection object, since this workbook holds only
  // worksheets.
  SheetCollection& Worksheets() override { return sheetsCollection_; }
  SheetCollection& Sheets() override { return sheetsCollection_; }
  Worksheet& ActiveSheet() override;
  NameCollection& Names() override { return names_; }
  WindowCollection& Windows() override { return windowsCollection_; }
  bool ProtectStructure() const override { return protectStructure_; }
  bool ProtectWindows() const override { return protectWindows_; }
  void Protect(bool structure, bool windows) override;
  void Unprotect() override;
  void Activate() override;
  long RowsCount() const override;
  long ColumnsCount() const override;

  // ----- for the memory backend -----
  MemoryApplicationImpl& App() { return app_; }
  FormatTable& Formats() { return formats_; }
  MemoryNames& BookNames() { return names_; }
  // Mutable access to the owning vector, whose order is the sheets' index order.
  std::vector<std::unique_ptr<MemoryWorksheet>>& SheetList() { return sheets_; }
  std::vector<std::unique_ptr<MemoryWindow>>& WindowList() { return windows_; }
  MemoryWorksheet* FindSheet(TextView name);
  MemoryWorksheet& ActiveMemorySheet();
  void SetActiveSheet(MemoryWorksheet& sheet);
  long SheetIndex(const MemoryWorksheet& sheet) const;
  void DeleteSheet(MemoryWorksheet& sheet);
  Text NextSheetName();
  MemoryWindow& AddWindow();
  void CloseWindow(MemoryWindow& window);
  bool Closed() const override { return closed_; }
  // ----- FileBook -----
  bool Date1904() const override { return date1904_; }
  void SetDate1904(bool on) override { date1904_ = on; }
  // Each is returned by reference, so a caller stores any value of any type in place and reads it
  // back later.
  std::any& Origin() override { return origin_; }
  std::any& Source() override { return source_; }

 private:
  MemoryApplicationImpl& app_;
  Text name_;
  GridSize grid_;
  FormatTable formats_;
  std::vector<std::unique_ptr<MemoryWorksheet>> sheets_;
  // Sheets removed from sheets_ can be moved here, where each object stays alive, so a
  // MemoryWorksheet reference held elsewhere does not dangle.
  std::vector<std::unique_ptr<MemoryWorksheet>> deletedSheets_;
  MemoryWorksheet* active_ = nullptr;
  // Counter behind NextSheetName.
  long sheetCounter_ = 0;
  MemorySheets sheetsCollection_;
  MemoryNames names_;
  std::vector<std::unique_ptr<MemoryWindow>> windows_;
  // Holds closed windows the same way deletedSheets_ holds deleted sheets: the objects stay alive
  // while they sit here.
  std::vector<std::unique_ptr<MemoryWindow>> closedWindows_;
  MemoryWindows windowsCollection_;
  bool protectStructure_ = false;
  bool protectWindows_ = false;
  bool closed_ = false;
  bool date1904_ = false;
  std::any origin_;
  std::any source_;
};

class MemoryWorkbooks final : public WorkbookCollection {
 public:
  // Keeps no list of its own: the books live in the application's BookList.
  explicit MemoryWorkbooks(MemoryApplicationImpl& app) : app_(app) {}
  long Count() const override;
  Workbook& Item(long index) override;
  Workbook& Item(TextView name) override;
  Workbook& Add() override;

 private:
  MemoryApplicationImpl& app_;
};

class MemoryWorksheetFunction final : public WorksheetFunction {
 public:
  Variant Lookup(const Variant& value, std::span<const Variant> lookupVector,
                 std::span<const Variant> resultVector) override;
  // Returns the count as a double, the numeric type worksheet functions yield.
  double CountA(const xl::Range& range) override;
  Text Proper(TextView text) override;
};

// ---------------------------------------------------------------------------------------

class MemoryApplicationImpl final : public MemoryApplication {
 public:
  // Takes the options by value and keeps them in options_, where later setters edit them in place.
  explicit MemoryApplicationImpl(ApplicationOptions options);
  ~MemoryApplicationImpl() override;

  WorkbookCollection& Workbooks() override { return workbooks_; }
  Workbook* ActiveWorkbook() override;
  Worksheet* ActiveSheet() override;
  Window* ActiveWindow() override;
  std::optional<xl::Range> ActiveCell() override;
  std::optional<xl::Range> Selection() override;
  WindowCollection& Windows() override { return windows_; }
  xl::WorksheetFunction& WorksheetFunction() override { return function_; }
  Text ThisWorkbookName() const override { return options_.thisWorkbookName; }
  void SetThisWorkbookName(TextView name) override { options_.thisWorkbookName = Text(name); }
  Variant Run(TextView macro, std::span<Variant> args) override;
  bool ScreenUpdating() const override { return screenUpdating_; }
  void SetScreenUpdating(bool on) override { screenUpdating_ = on; }
  long Cursor() const override { return cursor_; }
  void SetCursor(long cursor) override { cursor_ = cursor; }
  Variant StatusBar() const override { return statusBar_; }
  void SetStatusBar(const Variant& textOrFalse) override;
  bool DisplayStatusBar() const override { return displayStatusBar_; }
  void SetDisplayStatusBar(bool on) override { displayStatusBar_ = on; }
  bool DisplayAlerts() const override { return displayAlerts_; }
  void SetDisplayAlerts(bool on) override { displayAlerts_ = on; }
  long DisplayCommentIndicator() const override { return commentIndicator_; }
  void SetDisplayCommentIndicator(long indicator) override { commentIndicator_ = indicator; }
  Text Version() const override { return version_; }
  double UsableHeight() const override { return usableHeight_; }
  double UsableWidth() const override { return usableWidth_; }
  // 72 points to the inch: 1.5 inches gives 108 points.
  double InchesToPoints(double inches) const override { return inches * 72.0; }
  std::optional<xl::Range> Intersect(const xl::Range& a, const xl::Range& b) override;
  xl::Range Union(const xl::Range& a, const xl::Range& b) override;
  void GoTo(const xl::Range& reference) override;

  // ----- MemoryApplication -----
  void SetMacroRunner(MacroRunner runner) override { options_.runner = std::move(runner); }
  // Wraps a reader as a viewer: each use calls the reader, keeps its text in a local, and hands it
  // to `use`, so that text lives only until `use` returns.
  void SetClipboardReader(std::function<Text()> reader) override {
    clipboard_ = [reader = std::move(reader)](const ClipboardUse& use) {
      const Text text = reader();
      use(text);
    };
  }
  // The reader and the viewer share clipboard_, so whichever was set last is the one used.
  void SetClipboardViewer(ClipboardViewer viewer) override { clipboard_ = std::move(viewer); }
  void SetVersion(TextView version) override { version_ = Text(version); }
  void SetStatusBarObserver(std::function<void(const Variant&)> observer) override {
    statusBarObserver_ = std::move(observer);
  }
  MemoryWorkbook& AddWorkbook(GridSize grid) override;
  const FindSettings& RememberedFind() const override { return find_; }
  const TextToColumnsSettings& RememberedTextToColumns() const override { return textToColumns_; }
  void SetRememberedTextToColumns(const TextToColumnsSettings& settings) override { textToColumns_ = settings; }
  long ArrangeStyle() const override { return arrangeStyle_; }
  const Text& SideBySideWith() const override { return sideBySide_; }
  // The failure is recorded in failures_ under the member's name, so there is one entry per
  // member; `afterCalls` and `times` become the entry's skip and times.
  void InjectFailure(std::string member, long number, std::string description, int afterCalls = 0,
                     int times = 1) override;
  void ClearFailures() override { failures_.clear(); }
  // A running total across all reads; LimitCellsRead sets a cap on it, not a new count.
  std::uint64_t CellsRead() const override { return cellsRead_; }
  void LimitCellsRead(std::uint64_t limit) override { readLimit_ = limit; }

  // ----- for the memory backend and its tests -----
  void SetUsableSize(double height, double width) {
    usableHeight_ = height;
    usableWidth_ = width;
  }
  GridSize DefaultGrid() const { return options_.grid; }
  // A sort of at least this many rows shares its work out among a few threads: as many
  // as the processors allow, up to parallel::kMostThreads, or exactly `threads` where
  // they are set (tests lower the rows, so that short blocks take that path too, and set
  // the threads, so that every way of cutting the work is taken on any machine).
  std::size_t ThreadedSortRows() const { return threadedSortRows_; }
  std::size_t SortThreads() const { return sortThreads_; }  // 0: as the processors allow
  // Setting the rows alone resets the thread count to 0, which means as many as the processors
  // allow.
  void SetThreadedSortRows(std::size_t rows, std::size_t threads = 0) {
    threadedSortRows_ = rows;
    sortThreads_ = threads;
  }
  // Raises the injected failure of the member when one is due.
  void CheckFailure(std::string_view member);
  // Counts `cells` more looked at by a read (CellsRead), which raises past the limit.
  void CountRead(std::uint64_t cells);

  // ----- for the memory backend -----
  FindSettings& FindState() { return find_; }
  TextToColumnsSettings& TextToColumnsState() { return textToColumns_; }
  const ClipboardViewer& Clipboard() const { return clipboard_; }
  std::vector<MemoryWindow*>& WindowOrder() { return windowOrder_; }
  std::vector<std::unique_ptr<MemoryWorkbook>>& BookList() { return books_; }
  // Called when a workbook closes; closedBooks_ can keep the object alive, as closedWindows_ does
  // for windows.
  void BookClosed(MemoryWorkbook& book);
  // Backed by bookCounter_.
  Text NextBookName();
  // Returned by reference, so that both window collections read and set one flag.
  bool& SyncScrolling() { return syncScrolling_; }
  void RecordArrange(long style) { arrangeStyle_ = style; }
  void RecordSideBySide(TextView caption) { sideBySide_ = Text(caption); }

 private:
  // One injected failure: the error number and description to raise, calls to let through first
  // (`skip`), and how many times to raise it.
  struct Failure {
    long number;
    std::string description;
    int skip;
    int times;
  };
  // Holds the workbook name, the macro runner and the default grid.
  ApplicationOptions options_;
  MemoryWorkbooks workbooks_;
  MemoryWindows windows_;
  MemoryWorksheetFunction function_;
  std::vector<std::unique_ptr<MemoryWorkbook>> books_;
  std::vector<std::unique_ptr<MemoryWorkbook>> closedBooks_;
  std::vector<MemoryWindow*> windowOrder_;  // the active window first
  long bookCounter_ = 0;
  FindSettings find_;
  TextToColumnsSettings textToColumns_;
  ClipboardViewer clipboard_;
  bool screenUpdating_ = true;
  long cursor_ = xlDefault;
  // False while the status bar shows its default; SetStatusBar stores the text, or false again.
  Variant statusBar_ = false;
  std::function<void(const Variant&)> statusBarObserver_;
  bool displayStatusBar_ = true;
  bool displayAlerts_ = true;
  long commentIndicator_ = xlCommentIndicatorOnly;
  // Reported by Version until SetVersion replaces it.
  Text version_ = u"16.0";
  double usableHeight_ = 600, usableWidth_ = 1000;
  long arrangeStyle_ = 0;
  Text sideBySide_;
  bool syncScrolling_ = false;
  // 65536 rows: a sort of fewer rows than this stays on one thread unless SetThreadedSortRows
  // lowers the threshold.
  std::size_t threadedSortRows_ = std::size_t{1} << 16;
  std::size_t sortThreads_ = 0;
  // std::less<> allows lookup by string_view without building a std::string key.
  std::map<std::string, Failure, std::less<>> failures_;
  std::uint64_t cellsRead_ = 0;
  // UINT64_MAX, which the count cannot exceed, so reads are unlimited until LimitCellsRead sets a
  // lower cap.
  std::uint64_t readLimit_ = UINT64_MAX;
};

}  // namespace quillary::xl::memory
