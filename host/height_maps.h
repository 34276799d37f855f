// The host's height-map service and its PLC-driven servo axis (the Smv
// services) for the height following of the waterjet heads.
//
// ReadHmap loads a map file of the HMAP_FILE text format that the library
// records: "HMAP_FILE", "ANR" angle, "DX" x "DY" y, then one "X" x "Y" y "Z"
// z line a point, each line ending in CR LF (a bare LF is taken too). The
// name is the CNC's "\WORK\..." under root\LAV, where the recorder writes
// it. It answers 0 (loaded), 1 (not yet: `read_pending` calls, or a scripted
// result), or -1 for a missing file and -2 for a malformed one (or one
// without a point); a failed load unloads the map. ValueHmap writes
// ValoreMappa from the loaded map's point nearest the current position
// (QuotaAsse0 and QuotaAsse1 less the CNC origins N_CANCEL 0xc30 and 0xc60,
// the frame the file is recorded in) and answers 0, or -1 with no map and
// nothing written.
//
// The Smv services answer 0 unless scripted (`results`, by service) and are
// recorded in the call log; OnSmv taken sets SmvAttivo from the next scan,
// OffSmv taken clears it. The targets of StartMovSmv are kept, not moved
// to: whether a target is absolute or relative is the CNC's.
#pragma once
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "peripheral.h"

namespace host {

class HeightMaps : public Peripheral {
 public:
  explicit HeightMaps(Host& host);

  struct Point {
    double x, y, z;
  };
  std::vector<Point> map;  // the loaded map (empty: none)
  bool loaded = false;
  std::string loaded_from;  // the CNC name of the loaded file

  int read_pending = 0;                 // ReadHmap calls answered "not yet" before the next load
  std::deque<int16_t> read_results;     // scripted ReadHmap results, in turn (no file read)
  std::deque<int16_t> value_results;    // scripted ValueHmap results (negative: nothing written)

  // Scripted results of the Smv services by name (SetAxesSmv, SetVelSmv,
  // OnSmv, OffSmv, StartMovSmv, StopMovSmv), in turn; 0 once none is left.
  std::map<std::string, std::deque<int16_t>> results;
  static bool is_smv(const std::string& service);

  std::vector<unsigned short> smv_axes;   // the axis list of the last SetAxesSmv taken
  std::map<int, double> smv_feed;         // SetVelSmv taken, by axis
  std::vector<std::pair<int, double>> targets;  // StartMovSmv taken: axis, target

  // Parses a map file's text; false when it is not one.
  static bool parse(const std::string& text, std::vector<Point>& out);

  void before_scan() override;

 private:
  std::optional<bool> smv_next_;  // SmvAttivo from the next scan
};

}  // namespace host
