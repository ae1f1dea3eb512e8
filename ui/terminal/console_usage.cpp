#include "ui/terminal/console_usage.h"

#include "ui/terminal/terminal_texts.h"
#include "ui/terminal/usage.h"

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

// Where the summary shows without -v, and what a stopped folder's summary counts (the folder it
// takes without a ПАПКА is always Data beside the program, so it is not named).
constexpr std::string_view kConsoleVerboseSummary =
    "                 в стандартном потоке ошибок (без -v итог выводится,\n"
    "                 только если это окно консоли). Код выхода от -v не меняется:\n";
constexpr std::string_view kConsoleStoppedSummary =
    "Итог после остановки считает и прерванный файл, и не начатые.\n";

constexpr std::string_view kConsoleCommands =
    "  --check        проверить: строки отчёта в стандартный вывод\n"
    "  --correct      проверить и исправить\n";

constexpr std::string_view kConsoleTail =
    "\n"
    "В окне консоли текст выводится в Юникоде при любой кодовой странице. В файл\n"
    "или канал (> log.txt) строки идут в кодировке UTF-8 с концами строк CRLF.\n"
    "Команды cmd find, findstr и more читают канал в кодировке консоли и исказят\n"
    "русские буквы: ищите в файле отчёта или в PowerShell. PowerShell 5 читает\n"
    "строки верно, если перед запуском задать\n"
    "  [Console]::OutputEncoding = [Text.Encoding]::UTF8\n"
    "Ход обработки большого файла виден, только если стандартный поток ошибок —\n"
    "окно консоли. Ctrl-C, Ctrl-Break и закрытие окна консоли останавливают работу\n"
    "на границе блока текущего файла (код 32), повторный Ctrl-C завершает\n"
    "программу сразу; после закрытия окна у программы всего несколько секунд.\n"
    "Каждая запись остаётся прежней или исправленной: запустите --correct ещё раз,\n"
    "чтобы закончить.\n"
    "\n"
    "Код выхода — сумма:\n";

constexpr std::string_view kConsoleExitStopped =
    "  32  работа остановлена (Ctrl-C, Ctrl-Break или закрытое окно консоли)\n";

constexpr std::string_view kConsoleGuide =
    "\n"
    "Что значит каждая строка отчёта и что делать дальше, написано в руководстве\n"
    "пользователя: user-guide.ru.txt рядом с программой.\n";

}  // namespace

std::string ConsoleUsageText() {
  // The Linux program's own texts where they hold here too: its options, -v, what several
  // folders and failed output give, and the exit status; not its places, the folder it names,
  // control bytes in names, the terminal, signals or display.
  std::string text;
  for (std::string_view part :
       {kConsoleHead, kUsageOptionsReplies, kConsoleCommands, kUsageOptions, kVerboseUsageHead,
        kConsoleVerboseSummary, kVerboseUsageTail, std::string_view("\n"), kFoldersUsageOrder,
        kConsoleStoppedSummary, kFoldersUsageReasons, kConsoleTail, kUsageExitStatus,
        kConsoleExitStopped, kConsoleGuide}) {
    text += part;
  }
  return text;
}

std::optional<std::string> ConsoleUsageReply(const std::vector<std::string>& arguments) {
  return HelpOrVersionReply(arguments, kConsoleProgramName, ConsoleUsageText);
}

}  // namespace zrecfix
