// The host's variable sets: var_save and var_load of the set "variabili"
// into and from its file, var_save_csv of the set "OPZ_F40" (one record of
// the production log appended to the day's file), set_csv_param, and one
// var_status for the last operation of the three.
//
// A request answers its next scripted result, else 2 (accepted), or 0 (not
// yet; 3 for var_save_csv) while another operation runs. An accepted
// operation runs `status_scans` scans after the scan of its request
// (var_status 0), then ends with `status_result` (1, or a negative error),
// or never with `status_never`. Only an operation that ends well changes a
// file or a variable.
//
// The file of "variabili" holds one line "name=value" per entry of `set`, in
// its order, CR LF, each value in a form that reads back bit for bit
// (integers in decimal, doubles with 17 significant digits). A save writes
// the new file whole and replaces the old one at its end; a load reads and
// checks the whole file first: a missing file gives -1, one without every
// entry -2, a line that is no entry of the set or no number -3, and none
// changes a variable.
//
// A record of "OPZ_F40": date and time, ClasseEventoF40, CodiceEventoF40,
// CodiceAllarmeF40, ContatoreFineProgramma, HMI text slots 0, 1, 2 (quoted,
// a quote doubled), comma-separated, CR LF; with first = 1 a new file gets
// the header line first. An existing file is only appended to.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "peripheral.h"

namespace host {

class VariableSets : public Peripheral {
 public:
  explicit VariableSets(Host& host);

  // The next results of each request, in turn; then as built in.
  std::deque<int16_t> save_results, load_results, csv_results;
  // Every request answers "not yet" (0, or 3 for var_save_csv) while silent.
  bool silent = false;
  int status_scans = 1;
  int32_t status_result = 1;
  bool status_never = false;
  // The entries of "variabili", as fields are named (V[1332], ScalaAltezza1).
  std::vector<std::string> set;
  int saves = 0, loads = 0, records = 0;  // operations that ended well
  int csv_params = 0;                     // set_csv_param calls

  static constexpr const char* kHeader =
      "Data,Ora,Classe,Codice,CodiceAllarme,FineProgramma,Testo,Programma,Campo2";

  void after_scan() override;

  // A scenario's step: cnc vars save|load|csv R ..., status after N,
  // status ends R, status never, silent, talks, set NAME ...
  static bool check(const std::vector<std::string>& words, std::string& error);
  void apply(const std::vector<std::string>& words);

 private:
  struct Operation {
    enum Kind { None, Save, Load, Csv } kind = None;
    std::string path;
    std::string data;  // the file's text (save) or the record (csv)
    bool first = false;
    int scans_left = 0;
  };
  Reply start(Operation op);
  int32_t complete();

  Operation op_;
  int32_t status_ = -1;  // no operation yet
};

}  // namespace host
