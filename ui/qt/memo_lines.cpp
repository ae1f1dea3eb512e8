#include "ui/qt/memo_lines.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace zrecfix::qt {
namespace {

// The text a line shows as. A file name on Linux may hold a line break, which would split the
// paragraph; it shows as a visible symbol instead, while the line itself keeps it.
QString Shown(const std::string& line) {
  QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
  for (QChar& c : text) {
    if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
      c = QChar(0x2424);  // SYMBOL FOR NEWLINE
    }
  }
  return text;
}

}  // namespace

TMemoLines::TMemoLines(QPlainTextEdit& memo) : memo_(memo) {}

void TMemoLines::Clear() {
  lines_.clear();
  memo_.clear();
}

void TMemoLines::Append(const std::string& line) {
  lines_.push_back(line);
  memo_.appendPlainText(Shown(line));
}

std::size_t TMemoLines::Count() { return lines_.size(); }

std::string TMemoLines::Line(std::size_t index) { return lines_.at(index); }

void TMemoLines::Replace(std::size_t index, const std::string& line) {
  lines_.at(index) = line;
  QTextBlock block = memo_.document()->findBlockByNumber(static_cast<int>(index));
  if (!block.isValid()) return;  // one paragraph per line, so only if someone else wrote here
  QTextCursor cursor(block);
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  cursor.insertText(Shown(line));
}

}  // namespace zrecfix::qt
