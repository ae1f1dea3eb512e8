#include "ui/terminal/console_usage.h"

#include "ui/command/window_texts.h"
#include "ui/terminal/command_line.h"

namespace zrecfix {
namespace {

constexpr std::string_view kConsoleHead =
    "Использование: zrecfixc --check [ПАПКА...]\n"
    "               zrecfixc --correct [ПАПКА...]\n"
    "\n"
    "zrecfixc.exe — консольная программа рядом с zrecfix.exe: проверяет zrec-файлы\n"
    "в папке Data, а с --correct исправляет в них повреждённые контрольные байты.\n"
    "Строки отчёта и код выхода — как у окна и у zrecfix --check в Linux; её можно\n"
    "запускать из cmd, PowerShell, .bat-файла и планировщика заданий.\n"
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
    "на границе блока текущего файла (код 32); после закрытия окна у программы\n"
    "всего несколько секунд. Каждая запись остаётся прежней или исправленной:\n"
    "запустите --correct ещё раз, чтобы закончить.\n"
    "\n"
    "Код выхода — сумма:\n";

// The part of `text` from the line that starts with `first` to the line before the next blank
// one (`to_blank`), or to its end; empty when `first` is not there.
std::string_view Block(std::string_view text, std::string_view first, bool to_blank) {
  const std::size_t start = text.find(first);
  if (start == std::string_view::npos) return {};
  const std::size_t end = to_blank ? text.find("\n\n", start) : std::string_view::npos;
  return end == std::string_view::npos ? text.substr(start) : text.substr(start, end + 1 - start);
}

}  // namespace

std::string ConsoleUsageText() {
  std::string text(kConsoleHead);
  text += Block(kUsageText, "  -h, --help", true);
  text += kConsoleTail;
  // The table of bits after the Linux program's own heading of it.
  constexpr std::string_view kStatusHeading = "Код выхода — сумма:\n";
  std::string_view status = Block(kUsageText, kStatusHeading, false);
  if (!status.empty()) status.remove_prefix(kStatusHeading.size());
  text += status;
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
