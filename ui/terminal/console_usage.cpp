#include "ui/terminal/console_usage.h"

#include "ui/command/window_texts.h"
#include "ui/terminal/command_line.h"
#include "ui/terminal/terminal_texts.h"

namespace zrecfix {
namespace {

constexpr std::string_view kConsoleHead =
    "Использование: zrecfixc --check [-v] [ПАПКА...]\n"
    "               zrecfixc --correct [-v] [ПАПКА...]\n"
    "\n"
    "zrecfixc.exe — консольная программа рядом с zrecfix.exe: проверяет zrec-файлы\n"
    "в папке Data, а с --correct исправляет в них повреждённые контрольные байты.\n"
    "Строки отчёта — те же, что в окне, параметры и код выхода — как у\n"
    "zrecfix --check в Linux. Её можно запускать из cmd, PowerShell, .bat-файла\n"
    "и планировщика заданий.\n"
    "\n"
    "Папка Data берётся так:\n"
    "  1. ПАПКА из командной строки (полный или относительный путь, в том числе\n"
    "     длинный и с именами на любом языке). Если в ней есть папка Data,\n"
    "     берётся она, иначе сама ПАПКА. Если ПАПКИ нет (например, опечатка),\n"
    "     другие места не просматриваются: в отчёте появится «Нет Data-папки».\n"
    "  2. Без ПАПКИ — папка Data рядом с zrecfixc.exe, как у окна zrecfix.exe.\n"
    "\n";

constexpr std::string_view kConsoleTail =
    "\n"
    "В окне консоли текст выводится в Юникоде при любой кодовой странице. В файл\n"
    "или канал (> log.txt, | findstr) строки идут в кодировке UTF-8 с концами\n"
    "строк CRLF. PowerShell 5 читает их верно, если перед запуском задать\n"
    "  [Console]::OutputEncoding = [Text.Encoding]::UTF8\n"
    "Ход обработки большого файла виден, только если стандартный поток ошибок —\n"
    "окно консоли. Ctrl-C, Ctrl-Break и закрытие окна консоли останавливают работу\n"
    "на границе блока текущего файла (код 32), повторный Ctrl-C — сразу; после\n"
    "закрытия окна у программы всего несколько секунд. Каждая запись остаётся\n"
    "прежней или исправленной: запустите --correct ещё раз, чтобы закончить.\n"
    "\n"
    "Код выхода — сумма:\n";

// The part of `text` from `first` to the end of `last` (to the end of the text without `last`),
// as whole lines: a line end follows; empty when either is not there.
std::string Between(std::string_view text, std::string_view first, std::string_view last) {
  const std::size_t start = text.find(first);
  if (start == std::string_view::npos) return {};
  if (last.empty()) return std::string(text.substr(start));
  const std::size_t found = text.find(last, start);
  if (found == std::string_view::npos) return {};
  return std::string(text.substr(start, found + last.size() - start)) + "\n";
}

}  // namespace

std::string ConsoleUsageText() {
  // The Linux program's own texts where they hold here too: its options, -v, what several
  // folders, names and failed output give, and the exit status; not its places, signals or
  // display.
  std::string text(kConsoleHead);
  text += Between(kUsageText, kOptionsFirst, kOptionsLast);
  text += Between(kTerminalUsageText, kVerboseFirst, kVerboseLast);
  text += "\n";
  text += Between(kTerminalUsageText, kFoldersFirst, kFoldersLast);
  text += kConsoleTail;
  text += Between(kUsageText, kStatusFirst, {});
  return text;
}

std::optional<std::string> ConsoleUsageReply(const std::vector<std::string>& arguments) {
  const std::string version = std::string(kConsoleProgramName) + " " ZRECFIX_VERSION "\n";
  switch (ParseCommandLine(arguments).reply) {
    case CommandLineReply::Version:
      return version;
    case CommandLineReply::Help:
      return version + ConsoleUsageText();
    case CommandLineReply::None:
      break;
  }
  return std::nullopt;
}

}  // namespace zrecfix
