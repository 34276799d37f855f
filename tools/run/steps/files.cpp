// The file services: a file the library wrote, compared with one beside the
// scenario.
#include <filesystem>

#include "host.h"
#include "steps.h"

namespace run {

namespace {

// Holds the steps on the host's file services: comparing a written file, changing the root path,
// and setting how programs, the viewer and requests behave. Parsing checks the words and ranges,
// and the closure then sets fields that stay until another step changes them. The comparison alone
// can fail while playing; it needs the expected file to have been read beforehand and finds it by
// the step's line number.
const StepForm kForms[] = {
    {"file", {"file CNC-PATH equals FILE"},
     "the file that the library wrote through the file services, named as the CNC names it "
     "(`\\KELVO.CNC\\LAV\\MACRO\\CORXACNEW`), must equal FILE, a file beside the scenario (read before the first "
     "scan), byte for byte",
     [](StepLine& l) {
       if (l.n() != 4 || l.w[2] != "equals") return l.usage();
       // Names the file to be read ahead of the run; the closure asks for its text by line and
       // keeps the name only for the message.
       l.s.reads = l.w[3];
       l.s.play = [cnc_path = l.w[1], name = l.w[3], line = l.s.line](Play& p) {
         const std::string& expected = p.file_read(line);
         const std::filesystem::path path = p.host().files.host_path(cnc_path);
         // Tested before reading, so that a file the library never produced is reported as such
         // and not as a read error.
         if (!std::filesystem::is_regular_file(path)) return p.fail("file " + cnc_path + ": not written");
         std::string written;
         // read_text gives back an error text, empty when it succeeded, and puts the contents in
         // its last argument.
         if (const std::string wrong = read_text(path.string(), "", written); !wrong.empty()) return p.fail(wrong);
         if (written == expected) return true;
         // Counts the equal bytes from the start, so the position reported is zero-based. When one
         // text is the beginning of the other, it is the shorter length: `abc` against `abcd`
         // differs at byte 3.
         size_t k = 0;
         while (k < written.size() && k < expected.size() && written[k] == expected[k]) ++k;
         return p.fail("file " + cnc_path + " differs from " + name + " at byte " + std::to_string(k));
       };
       return true;
     }},
    {"root", {"root PATH", "root empty", "root none", "root length N", "root blanks"},
     "the CNC root that `get_path_root_cnc` answers from now on: a path, an empty text, a null text, a path of N "
     "characters (3 to 100000), or `C:\\Program Files\\CNC` (a root with blanks)",
     [](StepLine& l) {
       const size_t n = l.n();
       std::string path;
       bool none = false;
       // Nothing to do: path is already empty and none is false, which together mean an empty root
       // and not a missing one.
       if (n == 2 && l.w[1] == "empty") {
       } else if (n == 2 && l.w[1] == "none") {
         none = true;
       } else if (n == 2 && l.w[1] == "blanks") {
         path = "C:\\Program Files\\CNC";
       } else if (n == 3 && l.w[1] == "length") {
         int64_t length = 0;
         if (!l.p.integer(l.w[2], "root length", 3, 100000, length)) return false;
         // The three characters of the drive prefix count towards the length: 10 gives the prefix
         // and seven letters, and the minimum of 3 gives the prefix alone.
         path = "C:\\" + std::string(static_cast<size_t>(length - 3), 'R');
       } else if (n == 2) {
         // The plain path comes after the reserved words, so `empty`, `none` and `blanks` cannot
         // be used as paths here.
         path = l.w[1];
       } else {
         return l.usage();
       }
       l.s.play = [path, none](Play& p) {
         // Written in both cases, so that any later root step ends `root none`. With `none` the
         // old path is left untouched behind the flag.
         p.host().files.root_missing = none;
         if (!none) p.host().files.root_path = path;
         return true;
       };
       return true;
     }},
    {"program", {"program TEXT result R", "program TEXT scans N", "program TEXT refused R"},
     "a program whose command line holds TEXT (case ignored; `IOPLCRunFileExe`): the result it leaves in "
     "`EsitoIoplc`, the scans it keeps `IoplcOccupato` set, or the answer that refuses its start (0: taken again), "
     "from now on",
     [](StepLine& l) {
       int64_t v = 0;
       if (l.n() != 4) return l.usage();
       const std::string& what = l.w[2];
       // The range depends on the word: a scan count cannot be negative, while a result or refusal
       // must fit a signed short.
       if (what == "scans") {
         if (!l.p.integer(l.w[3], "scans", 0, 100000, v)) return false;
       } else if (what == "result" || what == "refused") {
         if (!l.p.integer(l.w[3], "result", -32768, 32767, v)) return false;
       } else {
         return l.usage();
       }
       l.s.play = [text = l.w[1], what, v](Play& p) {
         host::FileServices& f = p.host().files;
         // Keeps one entry per text: a known text gets the new value, an unknown one is appended.
         // The lambda is generic because the lists hold values of different types. Texts are
         // compared exactly here, so another spelling of the case makes an entry of its own.
         auto put = [&text](auto& list, auto value) {
           for (auto& e : list)
             if (e.first == text) {
               e.second = value;
               return;
             }
           list.emplace_back(text, value);
         };
         if (what == "scans") put(f.program_scans, static_cast<int>(v));
         else if (what == "result") put(f.program_results, static_cast<int16_t>(v));
         else put(f.program_refusals, static_cast<int16_t>(v));
         return true;
       };
       return true;
     }},
    {"viewer", {"viewer SCANS"},
     "each start of the configuration program (`config.exe`) opens the viewer `pagora.exe` for so many scans (0: not "
     "at all, at first), as `IOPLCTestFileExe` reports it; a taskkill of the viewer closes it",
     [](StepLine& l) {
       int64_t v = 0;
       // A wrong number of words gives the usage; a number that does not parse returns plain
       // false.
       if (l.n() != 2 || !l.p.integer(l.w[1], "scans", 0, 100000, v)) return l.n() != 2 ? l.usage() : false;
       l.s.play = [v](Play& p) {
         p.host().files.viewer_scans = static_cast<int>(v);
         return true;
       };
       return true;
     }},
    {"cnc files", {"cnc files refuse R", "cnc files fail R", "cnc files busy N", "cnc files normal"},
     "the file services from now on: every request refused with R (not 0), every request taken and then ended with "
     "`EsitoIoplc` R, the write leaving its file alone; the busy word held N scans (0 to 1000, 2 unless set); or "
     "taking and ending every request as built in again",
     [](StepLine& l) {
       if (l.n() == 3 && l.w[2] == "normal") {
         l.s.play = [](Play& p) {
           host::FileServices& f = p.host().files;
           // Emptying the optionals takes the override away, which is not the same as storing 0 in
           // them.
           f.refuse.reset();
           f.result.reset();
           f.failed_writes_write_nothing = false;
           return true;
         };
         return true;
       }
       if (l.n() != 4 || (l.w[2] != "refuse" && l.w[2] != "fail" && l.w[2] != "busy")) return l.usage();
       int64_t r = 0;
       if (l.w[2] == "busy") {
         // Zero is accepted for `busy` only; `refuse` and `fail` need another number, since 0
         // would mean the request went well.
         if (!l.p.integer(l.w[3], "scans", 0, 1000, r)) return false;
       } else if (!l.p.integer(l.w[3], "result", -32768, 32767, r) || r == 0) {
         return l.p.fail("'cnc files " + l.w[2] + "' needs a result other than 0");
       }
       l.s.play = [what = l.w[2], r](Play& p) {
         host::FileServices& f = p.host().files;
         if (what == "busy") {
           f.busy_scans = static_cast<int>(r);
         } else if (what == "refuse") {
           f.refuse = static_cast<int16_t>(r);
         } else {
           f.result = static_cast<int16_t>(r);
           // Goes with the result, so that a write reported as failed also leaves no data behind.
           f.failed_writes_write_nothing = true;
         }
         return true;
       };
       return true;
     }},
};

}  // namespace

std::span<const StepForm> file_forms() { return kForms; }

}  // namespace run
