// The component inside the in-process server: one per thread, as every module value
// of the component exists once per thread (the classes are apartment-threaded). It
// holds the shared state (with the application that a public class was handed), the
// routines of this build and the process services.
#pragma once

#include <memory>
#include <string>

#include "host/routines.h"
#include "host/state.h"
#include "platform/automation/dispatch.h"
#include "platform/excel/excel.h"
#include "platform/system/system.h"

namespace quillary::com {

class Component {
 public:
  // The component of the calling thread, made on first use.
  static Component& OfThisThread();

  host::State& State() { return state_; }
  const host::Routines& Routines() const { return routines_; }

  // The host's application (null for Nothing), wrapped to be handed to a public class;
  // whoever holds it shares it (the state, and the calls that run on it).
  static std::shared_ptr<xl::Application> Wrap(const automation::Dispatch& application);

 private:
  Component();

  sys::SystemClock clock_;
  sys::MessageBeeper beeper_;
  sys::WindowsClipboard clipboard_;
  sys::ProcessDirectories directories_;
  host::State state_;
  host::Routines routines_;
};

// The folder the DLL was loaded from (UTF-8).
std::string ModuleFolder();

}  // namespace quillary::com
