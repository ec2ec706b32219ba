/*
 * Connects the window layer to the desktop through Qt: file dialogs, opening links and program
 * files, and the clipboard. File dialogs go through a replaceable IFileDialogService.
 * FileDialogService returns the one installed with SetFileDialogService, or else a built-in Qt
 * one, and CFileDialog::DoModal hands its request to it. The scripted service answers from a queue
 * instead of asking the user. Links must pass the checks of IsSafeLinkTarget before ShellOpen
 * hands them to an installed IShellService or to QDesktopServices. Filters arrive as name|patterns
 * pairs and are rewritten into Qt's "Name (patterns);;..." form.
 */
#include "platform/gui/services.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gui/qtstring.h"
#include "platform/gui/wnd.h"
#include "platform/message.h"
#include "platform/text.h"

namespace fw {

namespace {
// Both are null until set; each lookup then falls back to Qt: the built-in file dialogs, or
// QDesktopServices for opening.
IFileDialogService* g_fileDialogs = nullptr;
IShellService* g_shell = nullptr;
}  // namespace

namespace {

// The patterns of a filter, each once, whatever separates them: "*.txt;*.csv"
// and " *.zcf " (as string tables write them) give {*.txt, *.csv} and {*.zcf}.
std::vector<std::string> FilterPatterns(std::string_view text) {
  std::vector<std::string> out;
  std::string cur;
  // Keeps the pattern read so far unless it is empty or already kept, so runs of separators and
  // repeated patterns add nothing.
  auto take = [&] {
    if (!cur.empty() && std::find(out.begin(), out.end(), cur) == out.end()) out.push_back(cur);
    cur.clear();
  };
  for (char c : text) {
    if (c == ';' || c == ' ' || c == '\t')
      take();
    else
      cur += c;
  }
  take();
  return out;
}

}  // namespace

std::string QtFilterFromPairs(const std::string& filter) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : filter) {
    if (c == '|') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  std::string out;
  // Steps over whole pairs only. For "Text (*.txt)|*.txt|All|*.*||" the parts are those four plus
  // an empty fifth that pairs with nothing, and the result is "Text (*.txt);;All (*.*)".
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string name = Trim(parts[i]);
    // The first pair with a blank name ends the list; pairs after it are not read.
    if (name.empty()) break;
    std::vector<std::string> patterns = FilterPatterns(parts[i + 1]);
    // A pair with no patterns matches every file.
    if (patterns.empty()) patterns.push_back("*");
    std::string joined;
    for (const std::string& p : patterns) joined += (joined.empty() ? "" : " ") + p;
    // Qt takes the patterns from the parentheses that end the name: a name
    // that shows its patterns already keeps them, once.
    const std::size_t open = name.back() == ')' ? name.rfind('(') : std::string::npos;
    if (open == std::string::npos) {
      name += " (" + joined + ")";
    } else if (FilterPatterns(std::string_view(name).substr(open + 1, name.size() - open - 2)) !=
               patterns) {
      // Parentheses that list other patterns are replaced: "Data (*.dat)" with *.dat;*.bak becomes
      // "Data (*.dat *.bak)". Parentheses without a '*', as in "Report (final)", are taken as
      // text, and the patterns are added after them.
      const bool listsPatterns = name.find('*', open) != std::string::npos;
      name = listsPatterns ? TrimRight(name.substr(0, open)) + " (" + joined + ")"
                           : name + " (" + joined + ")";
    }
    if (!out.empty()) out += ";;";
    out += name;
  }
  return out;
}

std::string WithDefaultExtension(const std::string& path, const std::string& ext) {
  if (ext.empty() || path.empty()) return path;
  // The extension is added only when the last path component has no dot: "/a.b/report" with "pdf"
  // gives "/a.b/report.pdf", while "/a/report.txt" stays as it is.
  std::size_t slash = path.find_last_of('/');
  std::size_t dot = path.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return path;
  return path + "." + ext;
}

bool CQtFileDialogService::Ask(const FileDialogRequest& r, CWnd* parent, std::string* path) {
  QWidget* p = parent ? parent->widget() : nullptr;
  // The start is the folder joined to the file name, or whichever of the two is given.
  QString start = ToQ(r.initialDir);
  if (!r.fileName.empty())
    start = start.isEmpty() ? ToQ(r.fileName) : start + "/" + ToQ(r.fileName);
  QString filter = ToQ(QtFilterFromPairs(r.filter));
  QString chosen;
  if (r.open) {
    const ModalScope scope;
    chosen = QFileDialog::getOpenFileName(p, ToQ(r.title), start, filter);
  } else {
    QFileDialog::Options opts;
    if (!r.overwritePrompt) opts |= QFileDialog::DontConfirmOverwrite;
    const ModalScope scope;
    chosen = QFileDialog::getSaveFileName(p, ToQ(r.title), start, filter, nullptr, opts);
  }
  // An empty result means the dialog was cancelled. Only a save gets the default extension, and
  // path is written only on success.
  if (chosen.isEmpty()) return false;
  std::string result = FromQ(chosen);
  if (!r.open) result = WithDefaultExtension(result, r.defaultExt);
  if (path) *path = result;
  return true;
}

// Records every request, including unanswered ones, and answers from the queue in order. An empty
// answer or an empty queue acts as a cancel, and a save answer gets the default extension as the
// Qt dialog's would.
bool CScriptedFileDialogService::Ask(const FileDialogRequest& request, CWnd*, std::string* path) {
  m_requests.push_back(request);
  if (m_answers.empty()) return false;
  std::string answer = m_answers.front();
  m_answers.pop_front();
  if (answer.empty()) return false;
  if (path) *path = request.open ? answer : WithDefaultExtension(answer, request.defaultExt);
  return true;
}

// Returns the service it replaces, so a caller can put it back; passing null brings back the Qt
// dialogs.
IFileDialogService* SetFileDialogService(IFileDialogService* service) {
  return std::exchange(g_fileDialogs, service);
}

IFileDialogService& FileDialogService() {
  static CQtFileDialogService qt;
  return g_fileDialogs ? *g_fileDialogs : qt;
}

void SetShellService(IShellService* service) {
  g_shell = service;
}

namespace {

// Percent-decoding until nothing changes, so "%2561ttach" cannot slip past as
// something a mail program decodes once more.
std::string DecodePercentFully(std::string text) {
  // Gives a hex digit's value or -1. Or-ing with 0x20 lower-cases letters; digits are taken before
  // that.
  auto hex = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(c | 0x20);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  // At most eight rounds, each peeling one layer: "%2561" becomes "%61" and then "a".
  for (int round = 0; round < 8; ++round) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // A '%' needs two hex digits after it; otherwise it is kept as it stands.
      if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
        out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
        i += 2;
      } else {
        out += text[i];
      }
    }
    if (out == text) break;
    text = std::move(out);
  }
  return text;
}

// A mail link may fill in a message but never attach a file to it: mail
// programs take "attach" (and relatives) from the link and send the file.
bool MailtoAttachesFile(const std::string& rest) {
  const std::string decoded = FoldCase(DecodePercentFully(rest));
  const std::size_t query = decoded.find('?');
  if (query == std::string::npos) return false;
  // Fields start after the first '?' and are split at '&', ';' or another '?'. Each name is the
  // trimmed part before '=', so "?body=hi&%2561ttach=f" yields the name "attach", in any letter
  // case.
  std::size_t at = query + 1;
  while (at <= decoded.size()) {
    const std::size_t end = std::min(decoded.find_first_of("&;?", at), decoded.size());
    const std::string field = decoded.substr(at, end - at);
    const std::string name = Trim(field.substr(0, field.find('=')));
    if (name == "attach" || name == "attachment" || name == "file") return true;
    at = end + 1;
  }
  return false;
}

}  // namespace

bool IsSafeLinkTarget(const std::string& target) {
  std::string t = Trim(target);
  // Blank links, links over 2048 characters, and links with spaces or control characters are
  // refused before the scheme is looked at.
  if (t.empty() || t.size() > 2048) return false;
  for (unsigned char c : t)
    if (c <= ' ' || c == 0x7F) return false;  // no blanks or control characters inside a link
  std::string lower = FoldCase(t);
  auto starts = [&](const char* p) { return lower.rfind(p, 0) == 0; };
  std::size_t rest = 0;
  if (starts("http://"))
    rest = 7;
  else if (starts("https://"))
    rest = 8;
  else if (starts("mailto:")) {
    rest = 7;
    if (MailtoAttachesFile(t.substr(rest))) return false;
  } else
    return false;
  return t.size() > rest;
}

bool ShellOpen(const std::string& target) {
  if (!IsSafeLinkTarget(target)) return false;
  std::string t = Trim(target);
  // An installed shell service receives the trimmed link instead of the desktop.
  if (g_shell) return g_shell->OpenUrl(t);
  // Strict parsing makes a malformed link invalid rather than corrected.
  QUrl url(ToQ(t), QUrl::StrictMode);
  if (!url.isValid()) return false;
  return QDesktopServices::openUrl(url);
}

bool OpenProgramFile(const std::string& path, const std::string& fragment) {
  const QFileInfo info(ToQ(path));
  // Only an existing regular file is opened. The URL carries its absolute path and, when given,
  // the fragment.
  if (path.empty() || !info.isFile()) return false;
  QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
  if (!fragment.empty()) url.setFragment(ToQ(fragment));
  if (g_shell) return g_shell->OpenUrl(FromQ(url.toString()));
  return QDesktopServices::openUrl(url);
}

bool SetClipboardText(const std::string& text) {
  // Without a GUI application there is no clipboard, so each clipboard call returns false or
  // empty.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  QClipboard* cb = QGuiApplication::clipboard();
  if (!cb) return false;
  const QString value = ToQ(text);
  cb->setText(value);
  // A clipboard that did not take the text is a failure, not a copy.
  return cb->text() == value;
}

std::string GetClipboardText() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
  QClipboard* cb = QGuiApplication::clipboard();
  return cb ? FromQ(cb->text()) : std::string();
}

bool ClipboardHasText() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  QClipboard* cb = QGuiApplication::clipboard();
  const QMimeData* data = cb ? cb->mimeData() : nullptr;
  return data && data->hasText();
}

}  // namespace fw

// filter is in the name|patterns form that QtFilterFromPairs reads. Of flags, only the
// overwrite-prompt and must-exist bits are kept.
CFileDialog::CFileDialog(bool open, const std::string& defaultExt, const std::string& fileName,
                         unsigned flags, const std::string& filter, CWnd* parent)
    : m_parent(parent) {
  m_ofn.open = open;
  m_ofn.defaultExt = defaultExt;
  m_ofn.fileName = fileName;
  m_ofn.filter = filter;
  m_ofn.overwritePrompt = (flags & OFN_OVERWRITEPROMPT) != 0;
  m_ofn.mustExist = (flags & OFN_FILEMUSTEXIST) != 0;
  // A name with a folder starts the dialog in that folder.
  std::size_t slash = fileName.find_last_of('/');
  // "docs/a.txt" starts in "docs" with "a.txt" filled in; a bare name leaves initialDir unset.
  if (slash != std::string::npos) {
    m_ofn.initialDir = fileName.substr(0, slash);
    m_ofn.fileName = fileName.substr(slash + 1);
  }
}

// On cancel, m_path keeps its previous value.
std::intptr_t CFileDialog::DoModal() {
  std::string path;
  if (!fw::FileDialogService().Ask(m_ofn, m_parent, &path)) return IDCANCEL;
  m_path = path;
  return IDOK;
}

std::string CFileDialog::GetFileName() const {
  std::size_t slash = m_path.find_last_of('/');
  return slash == std::string::npos ? m_path : m_path.substr(slash + 1);
}

// Returns the text after the last dot of the name: "a.tar.gz" gives "gz", and a name without a dot
// gives an empty string.
std::string CFileDialog::GetFileExt() const {
  std::string name = GetFileName();
  std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}
