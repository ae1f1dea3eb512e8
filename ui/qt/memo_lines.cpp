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

TMemoLines::TMemoLines(QPlainTextEdit& memo) : memo_(memo) {
  show_timer_.setSingleShot(true);
  show_timer_.setInterval(0);
  QObject::connect(&show_timer_, &QTimer::timeout, [this] { ShowPending(); });
}

void TMemoLines::Clear() {
  lines_.clear();
  replaced_.clear();
  shown_ = 0;
  cleared_ = true;
  MarkPending();
}

void TMemoLines::Append(const std::string& line) {
  lines_.push_back(line);
  MarkPending();
}

std::size_t TMemoLines::Count() { return lines_.size(); }

std::string TMemoLines::Line(std::size_t index) { return lines_.at(index); }

void TMemoLines::Replace(std::size_t index, const std::string& line) {
  lines_.at(index) = line;
  // A line not shown yet goes in as it is now when it is shown.
  if (index < shown_) replaced_.insert(index);
  MarkPending();
}

void TMemoLines::MarkPending() {
  if (!show_timer_.isActive()) show_timer_.start();
}

void TMemoLines::ShowPending() {
  show_timer_.stop();
  if (cleared_) {
    memo_.clear();
    cleared_ = false;
  }
  for (std::size_t index : replaced_) {
    // One paragraph per line, so the block is missing only if someone else wrote here.
    QTextBlock block = memo_.document()->findBlockByNumber(static_cast<int>(index));
    if (!block.isValid()) continue;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(Shown(lines_[index]));
  }
  replaced_.clear();
  if (shown_ < lines_.size()) {
    QString text;
    for (std::size_t i = shown_; i < lines_.size(); ++i) {
      if (i > shown_) text += u'\n';
      text += Shown(lines_[i]);
    }
    // One paragraph per line: the breaks between them are the only ones in the text.
    memo_.appendPlainText(text);
    shown_ = lines_.size();
  }
}

}  // namespace zrecfix::qt
