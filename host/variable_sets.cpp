/*
 * Carries out save, load and log requests as one pending operation at a time. A service handler
 * builds an Operation and start stores it; after_scan counts it down and calls complete, which
 * does the file work and gives the result that var_status then reports. The text of a save or a
 * log record is fixed at the request, while a load touches its file and the variables only at the
 * end. The public settings, also reached through check and apply, script the answers, the duration
 * and the result.
 */
#include "variable_sets.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "host.h"

namespace plc {
#include "link/time.fields"
}  // namespace plc

namespace host {

namespace fs = std::filesystem;

namespace {

// Comparing the end with the word's size makes the whole word count, so "12x" is refused.
bool number(const std::string& w, double& v) {
  if (w.empty()) return false;
  char* end = nullptr;
  v = std::strtod(w.c_str(), &end);
  return end == w.c_str() + w.size();
}

// NaN fails the floor comparison and infinities fail the limits, so a word that passes can be cast
// to the integer type its limits describe.
bool whole(const std::string& w, double lo, double hi) {
  double v = 0;
  return number(w, v) && v == std::floor(v) && v >= lo && v <= hi;
}

// A value as its field holds it, in a form that reads back the same.
std::string text_of(const FieldRef& f, double v) {
  char b[64];
  // 17 significant digits are enough to restore any double exactly; the other kinds are printed
  // without a fraction or exponent.
  if (f.kind == FieldRef::Double) std::snprintf(b, sizeof b, "%.17g", v);
  else std::snprintf(b, sizeof b, "%.0f", v);
  return b;
}

// A quote inside the text is doubled, so a"b is written as "a""b" and commas in it do not split
// the column.
std::string quoted(const std::string& s) {
  std::string q(1, '"');
  for (char c : s) {
    if (c == '"') q.push_back('"');
    q.push_back(c);
  }
  q.push_back('"');
  return q;
}

}  // namespace

VariableSets::VariableSets(Host& host) : Peripheral(host) {
  set = {"V[1332]",           "RiferimentoSensoreAltezza1", "GuadagnoSensoreAltezza1", "ScalaAltezza1",
         "RiferimentoSensoreAltezza2", "GuadagnoSensoreAltezza2", "ScalaAltezza2"};
  serve("var_save", [this](const Call& c) {
    // Tested before the scripted results, so a silent spell uses none of them up.
    if (silent) return reply(0);
    if (!save_results.empty()) {
      const int16_t r = next_result(save_results);
      // A scripted 2 does not answer by itself: it goes on to the checks below and can still end
      // in -1 or 0. Any other value is the answer, and no operation starts.
      if (r != 2) return reply(r);
    }
    if (c.text(0) != "variabili") return reply(-1);
    if (op_.kind != Operation::None) return reply(0);
    Operation op;
    op.kind = Operation::Save;
    op.path = c.text(1);
    for (const std::string& name : set) {
      const auto f = find_field(name);
      if (!f) continue;
      // Values are read now, so a variable changed while the save runs does not alter what is
      // written.
      op.data.append(name).append("=").append(text_of(*f, f->read(host_.shm()))).append("\r\n");
    }
    return start(std::move(op));
  });
  serve("var_load", [this](const Call& c) {
    if (silent) return reply(0);
    if (!load_results.empty()) {
      const int16_t r = next_result(load_results);
      if (r != 2) return reply(r);
    }
    if (c.text(0) != "variabili") return reply(-1);
    if (op_.kind != Operation::None) return reply(0);
    Operation op;
    op.kind = Operation::Load;
    op.path = c.text(1);
    return start(std::move(op));
  });
  serve("var_save_csv", [this](const Call& c) {
    if (silent) return reply(3);
    if (!csv_results.empty()) {
      const int16_t r = next_result(csv_results);
      if (r != 2) return reply(r);
    }
    if (c.text(0) != "OPZ_F40") return reply(-1);
    if (op_.kind != Operation::None) return reply(3);
    Operation op;
    op.kind = Operation::Csv;
    op.path = c.text(1);
    // Only the low 16 bits of the argument count.
    op.first = (c.i(2) & 0xffff) == 1;
    char date[64];
    // The time fields follow the C library's tm, with years since 1900 and months from 0: year 100
    // and month 0 print as 2000-01.
    std::snprintf(date, sizeof date, "%04d-%02d-%02d,%02d:%02d:%02d", host_.get(plc::TimeYear) + 1900,
                  host_.get(plc::TimeMonth) + 1, static_cast<int>(host_.get(plc::TimeMonthDay)),
                  static_cast<int>(host_.get(plc::TimeHours)), static_cast<int>(host_.get(plc::TimeMinutes)),
                  static_cast<int>(host_.get(plc::TimeSeconds)));
    op.data = date;
    for (const char* name : {"ClasseEventoF40", "CodiceEventoF40", "CodiceAllarmeF40", "ContatoreFineProgramma"}) {
      const auto f = find_field(name);
      // A field that is not found still writes a 0, and a missing text slot below writes an empty
      // quoted text, so the record keeps the nine columns of kHeader.
      op.data.append(",").append(f ? text_of(*f, f->read(host_.shm())) : std::string("0"));
    }
    for (int slot = 0; slot < 3; ++slot) {
      const auto it = host_.hmi.slots.find(slot);
      op.data.append(",").append(quoted(it == host_.hmi.slots.end() ? std::string() : it->second));
    }
    op.data += "\r\n";
    return start(std::move(op));
  });
  serve("var_status", [this](const Call&) { return reply(status_); });
  serve("set_csv_param", [this](const Call&) {
    ++csv_params;
    return Reply{};
  });
}

// Overwrites op_, so callers must first see that no operation is pending. With status_scans 1 the
// counter starts at 2: the request's own scan takes it to 1, and the next one ends the operation.
Reply VariableSets::start(Operation op) {
  op.scans_left = status_scans < 0 ? 0 : status_scans;
  op_ = std::move(op);
  status_ = 0;
  // The scan of the request counts as none of the scans it runs.
  ++op_.scans_left;
  return reply(2);
}

void VariableSets::after_scan() {
  // While status_never holds, the countdown stands still and the operation stays pending, so new
  // requests are put off; once it is cleared, the count goes on from where it stopped.
  if (op_.kind == Operation::None || status_never) return;
  if (--op_.scans_left > 0) return;
  // A scripted result other than 1 is reported without calling complete, so no file or variable
  // changes.
  status_ = status_result == 1 ? complete() : status_result;
  // Cleared only after complete has used it; this lets the next request in, while status_ keeps
  // the result until then.
  op_ = Operation{};
}

// The end of an operation that ends well: its effect, or the error that
// keeps it from having one.
int32_t VariableSets::complete() {
  const fs::path p = host_.files.host_path(op_.path);
  std::error_code ec;
  switch (op_.kind) {
    case Operation::Save: {
      // The error code is not looked at here: without the directory, opening the file below fails
      // and gives -1.
      fs::create_directories(p.parent_path(), ec);
      const fs::path tmp = p.string() + ".new";
      {
        // The inner block closes the stream before the rename. A failed open or write returns
        // first, leaving the old file in place.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f || !f.write(op_.data.data(), static_cast<std::streamsize>(op_.data.size()))) return -1;
      }
      fs::rename(tmp, p, ec);
      if (ec) return -1;
      ++saves;
      return 1;
    }
    case Operation::Load: {
      std::ifstream f(p, std::ios::binary);
      if (!f) return -1;
      std::map<std::string, std::string> entries;
      std::string line;
      while (std::getline(f, line)) {
        // getline splits at LF only, so the CR of each line end is removed here, or the number
        // test would refuse the value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t eq = line.find('=');
        if (eq == std::string::npos) return -3;
        const std::string name = line.substr(0, eq);
        double v = 0;
        bool known = false;
        for (const std::string& n : set) known = known || n == name;
        // A name that appears twice is refused too, so the entry count below can show whether a
        // name is missing.
        if (!known || entries.count(name) || !number(line.substr(eq + 1), v)) return -3;
        entries[name] = line.substr(eq + 1);
      }
      if (entries.size() != set.size()) return -2;
      // Variables are written only after the whole file has passed. The set is the one in force
      // now, even if it was replaced after the request.
      for (const std::string& name : set) {
        double v = 0;
        number(entries[name], v);
        if (const auto fld = find_field(name)) fld->write(host_.shm(), v);
      }
      ++loads;
      return 1;
    }
    case Operation::Csv: {
      fs::create_directories(p.parent_path(), ec);
      // Must be asked before the stream is opened, because opening for append creates the file and
      // the header would never be written.
      const bool fresh = !fs::exists(p, ec);
      std::ofstream f(p, std::ios::binary | std::ios::app);
      std::string text;
      if (op_.first && fresh) text.append(kHeader).append("\r\n");
      text.append(op_.data);
      if (!f || !f.write(text.data(), static_cast<std::streamsize>(text.size()))) return -1;
      ++records;
      return 1;
    }
    case Operation::None: break;
  }
  return -1;
}

bool VariableSets::check(const std::vector<std::string>& w, std::string& error) {
  // The usage text is set in advance, even for words that pass, so error means something only when
  // the result is false.
  error = "a vars step is: cnc vars save|load|csv RESULT ..., cnc vars status after SCANS,"
          " cnc vars status ends RESULT, cnc vars status never, cnc vars silent|talks, cnc vars set NAME ...";
  if (w.size() >= 2 && (w[0] == "save" || w[0] == "load" || w[0] == "csv")) {
    for (size_t i = 1; i < w.size(); ++i)
      if (!whole(w[i], -32768, 32767)) return false;
    return true;
  }
  if (w.size() == 3 && w[0] == "status" && w[1] == "after") return whole(w[2], 0, 1000000);
  if (w.size() == 3 && w[0] == "status" && w[1] == "ends") return whole(w[2], -2147483648.0, 2147483647.0);
  if (w.size() == 2 && w[0] == "status" && w[1] == "never") return true;
  if (w.size() == 1) return w[0] == "silent" || w[0] == "talks";
  if (w.size() >= 2 && w[0] == "set") {
    for (size_t i = 1; i < w.size(); ++i)
      if (!find_field(w[i])) {
        error = "no field named '" + w[i] + "' for the variable set";
        return false;
      }
    return true;
  }
  return false;
}

// Relies on words that check accepted. Results are added behind those still waiting, while set
// replaces the whole list; "after" and "ends" also lift an earlier "never".
void VariableSets::apply(const std::vector<std::string>& w) {
  double v = 0;
  if (w[0] == "save" || w[0] == "load" || w[0] == "csv") {
    auto& results = w[0] == "save" ? save_results : w[0] == "load" ? load_results : csv_results;
    for (size_t i = 1; i < w.size(); ++i)
      if (number(w[i], v)) results.push_back(static_cast<int16_t>(v));
  } else if (w[0] == "status" && w[1] == "after" && number(w[2], v)) {
    status_scans = static_cast<int>(v);
    status_never = false;
  } else if (w[0] == "status" && w[1] == "ends" && number(w[2], v)) {
    status_result = static_cast<int32_t>(v);
    status_never = false;
  } else if (w[0] == "status" && w[1] == "never") {
    status_never = true;
  } else if (w[0] == "silent" || w[0] == "talks") {
    silent = w[0] == "silent";
  } else if (w[0] == "set") {
    set.assign(w.begin() + 1, w.end());
  }
}

}  // namespace host
