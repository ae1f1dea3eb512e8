/*
 * Rethrows the stored exception to learn its type, takes a text from it and shows that under a
 * title cut from the executable's path.
 */
#include "ui/win32/error_box.h"

#include <new>
#include <vector>

#include "platform/win32/wide_text.h"
#include "ui/command/error_box_texts.h"

namespace zrecfix::win32 {

std::string MessageOf(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    return std::string(kOutOfMemoryText);
  } catch (const std::exception& known) {
    return known.what();
  } catch (...) {
    // Anything else carries no text of its own: the box stays empty.
  }
  return {};
}

std::wstring ProgramTitle() {
  std::vector<wchar_t> buffer(MAX_PATH);
  DWORD length = 0;
  // A result equal to the buffer's size means a path cut short: 260 characters become 520, and so
  // on.
  while ((length = ::GetModuleFileNameW(nullptr, buffer.data(),
                                        static_cast<DWORD>(buffer.size()))) == buffer.size()) {
    buffer.resize(buffer.size() * 2);
  }
  std::wstring path(buffer.data(), length);
  // With no separator, npos + 1 wraps to 0 and the whole path is kept.
  std::wstring name = path.substr(path.find_last_of(L"\\/:") + 1);
  if (std::size_t dot = name.rfind(L'.'); dot != std::wstring::npos) name.resize(dot);
  return name;
}

void ShowErrorBox(HWND owner, std::exception_ptr error) {
  ::MessageBoxW(owner, platform::Widen(MessageOf(error)).c_str(), ProgramTitle().c_str(),
                MB_OK | MB_ICONERROR);
}

}  // namespace zrecfix::win32
