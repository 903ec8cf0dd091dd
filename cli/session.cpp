#include "cli/session.h"

#include <algorithm>
#include <ostream>

#include "cli/exit_status.h"
#include "cli/query_prompt.h"
#include "drivers/routines.h"
#include "host/routines.h"
#include "platform/runtime/vba.h"
#include "workbook/failure.h"
#include "workbook/workbook_io.h"
#include "workbook/xlsx.h"

namespace quillary::cli {

namespace fs = std::filesystem;

namespace {

// ThisWorkbook.Name of the host add-in: the prefix of every macro the component runs.
constexpr char16_t kHostWorkbook[] = u"Quillary.xlam";

// The request by which the host trims entire columns and rows of the selection.
constexpr char16_t kTrimRoutine[] = u"WholeColRow";

// Whether the host sends `routine` to open the Query form.
bool OpensTheQuery(const Text& routine) {
  const host::RoutineName* name = host::FindRoutine(host::RequestRoutines(), routine);
  return name != nullptr && name->slot == &host::Routines::GoQueryUserForm;
}

}  // namespace

void Session::Beeper::Beep() {
  if (out_ != nullptr) *out_ << '\a' << std::flush;
}

Session::Session(std::ostream& err, SessionOptions options, std::unique_ptr<Connection> connection)
    : err_(err),
      ask_(options.answers.ask),
      quiet_(options.answers.quiet),
      progress_(options.progress),
      beeper_(options.errIsTerminal ? &err : nullptr),
      services_{options.clock != nullptr ? *options.clock : system_.clock, beeper_, system_.clipboard,
                system_.directories},
      answers_(forms_, err, options.answers),
      host_(forms_.Forms(), kHostWorkbook),
      state_(services_),
      connect_(state_, drivers::BuildRoutines()),
      queryConnect_(state_, drivers::BuildRoutines()),
      connection_(std::move(connection)) {
  host_.SetAnswerProvider([this](const addin::AnswerRequest& request) { return answers_.Answer(request); });
  answers_.SetActiveCellComment([this]() -> std::optional<Text> {
    const std::optional<xl::Range> cell = app_->ActiveCell();
    if (!cell) return std::nullopt;
    const std::optional<xl::Comment> comment = cell->Comment();
    if (!comment) return std::nullopt;
    return comment->Text();
  });
  host_.SetHook(u"MainUserFormHideOffsetShow", [this](std::span<Variant> args) { SendQueryEvents(args); });
  NewApplication();
}

Session::~Session() = default;

void Session::NewApplication() {
  xl::memory::ApplicationOptions options;
  options.thisWorkbookName = kHostWorkbook;
  options.runner = host_.Runner();
  app_ = xl::memory::CreateApplication(std::move(options));
  sys::Clipboard& clipboard = connection_ ? connection_->Clipboard() : system_.clipboard;
  app_->SetClipboardViewer([&clipboard](const auto& use) { clipboard.ViewText(use); });
  if (progress_ != nullptr) app_->SetStatusBarObserver([this](const Variant& bar) { progress_->Show(bar); });
  Connect();
}

void Session::Connect() {
  if (connection_) {
    connection_->SetApplication(*app_);
  } else {
    connect_.SetExcelApp(app_.get());
    queryConnect_.SetExcelApp(app_.get());
  }
}

// Says on the progress line, if there is one, what a long step that writes no
// progress of its own is doing, until it ends.
class Session::Working {
 public:
  Working(ProgressLine* line, const std::string& what) : line_(line) {
    if (line_ != nullptr) line_->Show(Variant(FromUtf8(what)));
  }
  ~Working() {
    if (line_ != nullptr) line_->Clear();
  }
  Working(const Working&) = delete;
  Working& operator=(const Working&) = delete;

 private:
  ProgressLine* line_;
};

void Session::Open(const std::string& what, const std::function<void(workbook::Notes&)>& load) {
  // The new workbook is read into an application of its own first, so that a load that
  // fails leaves the open workbook as it was.
  auto previous = std::move(app_);
  workbook::Notes notes;
  try {
    NewApplication();
    const Working working(progress_, "Loading " + what + " ...");
    load(notes);
  } catch (...) {
    app_ = std::move(previous);
    Connect();
    throw;
  }
  for (const std::string& note : notes) err_ << "quillary: note: " << note << "\n";
  saveFolder_.reset();
}

void Session::Load(std::span<const fs::path> paths) {
  Open(paths.empty() ? std::string() : workbook::QuotedPath(paths.front()),
       [&](workbook::Notes& notes) { workbook::LoadWorkbook(*app_, paths, notes); });
  // A workbook folder or an xlsx file is saved back where it came from.
  // (An .xlsm too, whose save keeps its macros.)
  if (paths.size() == 1 && (workbook::IsWorkbookFolder(paths.front()) || workbook::IsXlsxPath(paths.front()) ||
                            workbook::IsXlsmPath(paths.front()))) {
    saveFolder_ = paths.front();
  }
}

void Session::LoadData(std::string data, std::string_view name) {
  Open(std::string(name),
       [&](workbook::Notes& notes) { workbook::LoadWorkbookData(*app_, std::move(data), name, notes); });
}

void Session::New(xl::memory::GridSize grid) {
  NewApplication();
  app_->AddWorkbook(grid);
  saveFolder_.reset();
}

void Session::Save(const std::optional<fs::path>& folder) {
  if (!folder && !saveFolder_) throw workbook::Failure("the workbook has no folder yet: give one to save to");
  const fs::path target = folder ? *folder : *saveFolder_;
  workbook::Notes notes;
  {
    const Working working(progress_, "Saving " + workbook::QuotedPath(target) + " ...");
    workbook::SaveWorkbook(Book(), target, notes);
  }
  std::error_code ec;
  // A save to xlsx keeps the package and says itself what it could not keep.
  if (saveFolder_ && workbook::IsXlsxPath(*saveFolder_) && !workbook::IsXlsxPath(target) &&
      !workbook::IsXlsmPath(target) && !fs::equivalent(*saveFolder_, target, ec)) {
    if (std::string note = workbook::UnwrittenNote(*saveFolder_, target); !note.empty()) notes.push_back(note);
  }
  for (const std::string& note : notes) err_ << "quillary: note: " << note << "\n";
  saveFolder_ = target;
}

xl::Workbook& Session::Book() {
  xl::Workbook* book = app_->ActiveWorkbook();
  if (book == nullptr) throw workbook::Failure("no workbook is open: use load or new first");
  return *book;
}

void Session::Call(const Text& routine, const Text& mode) {
  routine_ = routine;
  requestFault_.reset();
  requestSelection_.reset();
  if (app_->ActiveWorkbook() != nullptr) requestSelection_ = app_->Selection();
  static_cast<void>(answers_.TakeBreak());
  // What the request met, also when it ends with an error; the progress it showed goes.
  struct Outcome {
    Session& session;
    ~Outcome() {
      if (session.progress_ != nullptr) session.progress_->Clear();
      // The host's own trimming answers 1 when the selection holds nothing it can use.
      const bool unusable =
          session.routine_ == kTrimRoutine && session.Control(host::ctl::mail::kResponse).Caption() != u"0";
      if (session.requestFault_ || unusable) session.requestsStatus_ = WorseStatus(session.requestsStatus_, kExitFault);
      if (session.answers_.TakeBreak())
        session.requestsStatus_ = WorseStatus(session.requestsStatus_, kExitInterrupted);
    }
  } outcome{*this};
  Text vbaMode = mode;
  Text gotoRoutine = routine;
  if (connection_) {
    connection_->Call(forms_.Forms(), vbaMode, gotoRoutine);
  } else {
    connect_.QuillaryDLL(forms_.Forms(), vbaMode, gotoRoutine);
  }
}

void Session::Event(const Text& name) {
  Text gotoRoutine = name;
  if (connection_) {
    connection_->Event(gotoRoutine);
  } else {
    queryConnect_.QuillaryQueryFormDLL(gotoRoutine);
  }
}

Text Session::ClipboardText() {
  return connection_ ? connection_->Clipboard().GetText() : system_.clipboard.Contents();
}

void Session::FailClipboard(int count, sys::MemoryClipboard::Operation op) {
  if (connection_)
    throw workbook::Failure("the system's clipboard cannot be made to fail: run the script without --through-com");
  system_.clipboard.FailNext(count, op);
}

void Session::QueueQueryEvents(std::vector<Text> names) {
  queryEvents_.insert(queryEvents_.end(), names.begin(), names.end());
}

void Session::SendQueryEvents(std::span<Variant> args) {
  if (args.empty() || !args[0].IsText() || args[0].AsText() != u"QueryUserForm") return;
  // Opened from inside a request other than the host's own opening of the Query: the
  // component shows a fault, as the labels and the form say.
  if (!requestFault_ && !OpensTheQuery(routine_)) {
    requestFault_ = ShownFault{.fault = Control(host::ctl::main::kMessageLabel).Caption(),
                               .item = Control(host::ctl::query::kTextbox1).Text(),
                               .ignoreIndex = vba::EqualsTrue(Control(host::ctl::main::kIgnoreIndex).Value()),
                               .sort = vba::EqualsTrue(Control(host::ctl::main::kSort).Value()),
                               .selection = requestSelection_};
  }
  std::vector<Text> events;
  events.swap(queryEvents_);
  if (events.empty() && ask_ != nullptr) {
    RunQueryFormAtTerminal({*ask_, err_, forms_, [this](const Text& event) { Event(event); },
                            [this] { return host_.IsShown(u"QueryUserForm"); }, [this] { return app_->ActiveCell(); }});
    return;
  }
  // What the user sees of the form: the cell it shows, when it opens and after each
  // event (not with --quiet).
  std::ostream nowhere(nullptr);
  std::ostream& said = quiet_ ? nowhere : err_;
  said << "quillary: the Query form is shown" << (events.empty() ? "" : "; sending its events") << "\n";
  auto showActiveCell = [&] {
    if (std::optional<xl::Range> cell = app_->ActiveCell()) {
      said << "quillary: the active cell is " << ToUtf8(cell->Address()) << "\n";
    }
  };
  showActiveCell();
  for (Text& event : events) {
    said << "quillary: Query event " << ToUtf8(event) << "\n";
    Event(event);
    showActiveCell();
  }
}

void Session::ViewActiveWindowText(const std::function<void(TextView)>& use) {
  host::ActiveWindowOf(forms_.Forms()).ViewText(use);
}

}  // namespace quillary::cli
