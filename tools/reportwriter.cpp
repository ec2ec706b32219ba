/*
 * Builds a text report of the project's switches and writes it to a file. Build makes one row of
 * six texts for each live switch, in the list's order. It measures each column's widest text in
 * characters, then passes every row to FormatRow. FormatRow joins the fields with commas (quoting
 * them as CSV needs), with tabs, or with spaces padded to fixed widths. Only the tab and
 * fixed-width layouts start with a title line, holding the project title and the given date, and a
 * blank line. Write hands the whole text to an atomic file write and turns a failure into the
 * message for the user.
 */
#include "tools/reportwriter.h"

#include <array>
#include <ctime>
#include <vector>

#include "platform/atomicfile.h"
#include "platform/format.h"
#include "platform/resstring.h"
#include "platform/text.h"
#include "res/string_ids.h"
#include "switch/switchconfigstore.h"
#include "switch/switchentry.h"
#include "tools/projectdocument.h"

namespace {

constexpr std::size_t kColumns = 6;
using Row = std::array<std::string, kColumns>;

// Width in characters, so that names with accents line up.
std::size_t Chars(const std::string& s) {
  // Counts UTF-8 sequences rather than bytes. Each step is capped at the bytes left, so a cut-off
  // sequence at the end cannot step past the string. For example, "Zürich" is 7 bytes and counts
  // as 6.
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n)
    i += std::min(fw::Utf8SequenceLength(static_cast<unsigned char>(s[i])), s.size() - i);
  return n;
}

// A CSV field: quoted, with its quotes doubled, when it holds a separator,
// a quote or a line break.
std::string CsvField(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) {
    // A quote is written twice inside the quoted field, so a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string FormatRow(const Row& row, int type, const std::array<std::size_t, kColumns>& widths) {
  std::string line;
  for (std::size_t c = 0; c < kColumns; ++c) {
    if (type == CReportWriter::kCsv) {
      if (c) line += ',';
      line += CsvField(row[c]);
    } else if (type == CReportWriter::kTabDelimited) {
      if (c) line += '\t';
      line += row[c];
    } else {
      if (c) line += ' ';
      line += row[c];
      // Fixed-width layout: a field shorter than its column is padded with spaces. With a width of
      // 6, "ab" gets 4 spaces, then the separating space before the next field. The last column is
      // padded too.
      const std::size_t n = Chars(row[c]);
      if (n < widths[c]) line.append(widths[c] - n, ' ');
    }
  }
  return line + "\n";
}

}  // namespace

std::string CReportWriter::Extension(int type) {
  return type == kCsv ? ".csv" : ".txt";
}

std::string CReportWriter::Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16] = {};
  // "%m/%d/%Y" yields 10 characters, which fits the 16-byte buffer with its terminator.
  std::strftime(text, sizeof text, "%m/%d/%Y", &local);
  return text;
}

std::string CReportWriter::Build(int type, const std::string& date) const {
  const std::string none = LoadResString(IDS_NONE);
  const Row heading = {LoadResString(IDS_SWITCH_NAME_HEADING), LoadResString(IDS_TYPE),
                       LoadResString(IDS_MAC_ADDRESS),         LoadResString(IDS_CONFIGURATION),
                       LoadResString(IDS_IP_ADDRESS),          LoadResString(IDS_MODBUS_ADDRESS)};
  std::vector<Row> rows;
  const CSwitchList& switches = m_doc.GetSwitches();
  for (int i = switches.First(); i >= 0; i = switches.Next(i)) {
    const CSwitchEntry& e = *switches.GetAt(i);
    rows.push_back({e.GetName(), e.GetPart().partNumber, e.GetMacText(false),
                    e.GetConfig().GetName(), e.GetIP().empty() ? none : e.GetIP(),
                    e.GetModbusEnable() ? fw::FormatText("%d", e.GetModbusAddress()) : none});
  }
  // Each column is as wide as its heading or its widest cell, whichever is more. The widths are
  // computed for every layout, but FormatRow uses them only for the fixed-width one.
  std::array<std::size_t, kColumns> widths{};
  for (std::size_t c = 0; c < kColumns; ++c) {
    widths[c] = Chars(heading[c]);
    for (const Row& r : rows) widths[c] = std::max(widths[c], Chars(r[c]));
  }
  std::string out;
  // The CSV file starts directly with the heading row, so every line of it is a record.
  if (type != kCsv) {
    out += fw::FormatText("%s      %s     %s\n", LoadResString(IDS_RING_SWITCH_CONFIGURATIONS),
                          m_doc.GetProjectTitle(), date);
    out += "\n";
  }
  out += FormatRow(heading, type, widths);
  for (const Row& r : rows) out += FormatRow(r, type, widths);
  return out;
}

bool CReportWriter::Write(const std::string& path, int type, const std::string& date,
                          std::string* error) const {
  // Replaced whole or not at all: a report cut short would pass for a
  // complete one, and an earlier report with the name survives a failure.
  std::string why;
  bool replaced = false;
  if (fw::WriteFileAtomic(path, Build(type, date), &why, fw::FolderSync::Now, &replaced))
    return true;
  // A report in place says so itself: it was written.
  if (error) *error = replaced ? why : FormatRes(IDS_REPORT_WRITE_FAILED, path, why);
  return false;
}
