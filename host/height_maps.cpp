/*
 * Answers the height-map and servo services through handlers that the constructor registers. A
 * successful ReadHmap fills the map that ValueHmap searches, so the load has to come first. The
 * servo handlers take a scripted result first, and it decides whether the call has any effect
 * here. OnSmv and OffSmv leave just a pending state, which before_scan puts into shared memory
 * ahead of the next scan.
 */
#include "height_maps.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared/N_CANCEL.h"

namespace plc {
namespace recorder_fields {
#include "records/PLC_ScritturaFileMappatura.fields"
}
}  // namespace plc

namespace host {

namespace {

// A number after a letter: the digits, a sign and a point as the recorder
// writes them; `next` is where the number ends.
bool number_at(const std::string& s, size_t i, double& v, size_t& next) {
  if (i >= s.size()) return false;
  const char* start = s.c_str() + i;
  char* end = nullptr;
  v = std::strtod(start, &end);
  // strtod also takes "inf" and "nan" and returns infinity on overflow; all three are refused, as
  // is text that does not start with a number.
  if (end == start || !std::isfinite(v)) return false;
  next = i + static_cast<size_t>(end - start);
  return true;
}

}  // namespace

bool HeightMaps::parse(const std::string& text, std::vector<Point>& out) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  if (lines.size() < 4 || lines[0] != "HMAP_FILE") return false;
  double v = 0;
  size_t e = 0;
  if (lines[1].rfind("ANR", 0) != 0 || !number_at(lines[1], 3, v, e) || e != lines[1].size()) return false;
  const std::string& d = lines[2];
  // In "DX100DY50" the first number ends at 5, where "DY" must stand, and the second at 9, the
  // length; anything left after it refuses the file.
  if (d.rfind("DX", 0) != 0 || !number_at(d, 2, v, e) || d.compare(e, 2, "DY") != 0 || !number_at(d, e + 2, v, e) ||
      e != d.size())
    return false;
  std::vector<Point> points;
  for (size_t k = 3; k < lines.size(); ++k) {
    const std::string& l = lines[k];
    // Only the last line may be empty; a blank line between points fails the match below and
    // refuses the file.
    if (l.empty() && k + 1 == lines.size()) break;
    Point p{};
    if (l.rfind("X", 0) != 0 || !number_at(l, 1, p.x, e) || l.compare(e, 1, "Y") != 0 || !number_at(l, e + 1, p.y, e) ||
        l.compare(e, 1, "Z") != 0 || !number_at(l, e + 1, p.z, e) || e != l.size())
      return false;
    points.push_back(p);
  }
  if (points.empty()) return false;
  // `out` is written only here, so a refused text leaves the caller's points as they were.
  out = std::move(points);
  return true;
}

bool HeightMaps::is_smv(const std::string& s) {
  return s == "SetAxesSmv" || s == "SetVelSmv" || s == "OnSmv" || s == "OffSmv" || s == "StartMovSmv" ||
         s == "StopMovSmv";
}

HeightMaps::HeightMaps(Host& host) : Peripheral(host) {
  serve("ReadHmap", [this](const Call& c) {
    if (!read_results.empty()) return reply(next_result(read_results));
    if (read_pending > 0) {
      --read_pending;
      return reply(1);
    }
    loaded = false;
    map.clear();
    const std::string name = c.text(0);
    std::ifstream f(host_.files.host_path(host_.files.root_path + "\\LAV" + name), std::ios::binary);
    if (!f) return reply(-1);
    std::ostringstream text;
    text << f.rdbuf();
    if (!parse(text.str(), map)) {
      map.clear();
      return reply(-2);
    }
    loaded = true;
    loaded_from = name;
    return reply(0);
  });
  serve("ValueHmap", [this](const Call&) {
    // A scripted negative ends the call; zero or more is used up and the real lookup below gives
    // the answer.
    if (!value_results.empty()) {
      const int16_t r = next_result(value_results);
      if (r < 0) return reply(r);
    }
    if (!loaded || map.empty()) return reply(-1);
    const double x = host_.get(plc::QuotaAsse0) - host_.get(plc::recorder_fields::OrigineAsse0);
    const double y = host_.get(plc::QuotaAsse1) - host_.get(plc::recorder_fields::OrigineAsse1);
    const Point* best = &map.front();
    double best_d = INFINITY;
    for (const Point& p : map) {
      // Squared distances rank the points as well as true ones. With points at X 0 and X 10 on one
      // Y and the position midway, both give 25 and the earlier point stays.
      const double d = (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y);
      if (d < best_d) {
        best_d = d;
        best = &p;
      }
    }
    host_.set(plc::ValoreMappa, best->z);
    return reply(0);
  });
  serve("SetAxesSmv", [this](const Call& c) {
    const int16_t r = next_result(results["SetAxesSmv"]);
    if (r == 0) {
      smv_axes.clear();
      const uint8_t* list = static_cast<const uint8_t*>(c.p(0));
      const size_t n = static_cast<size_t>(c.i(1) & 0xffff);
      // At most 16 axes are kept, read as words 2 bytes apart; a null list leaves none.
      for (size_t k = 0; list && k < n && k < 16; ++k) smv_axes.push_back(plc::bytes::load16(list + 2 * k));
    }
    return reply(r);
  });
  serve("SetVelSmv", [this](const Call& c) {
    const int16_t r = next_result(results["SetVelSmv"]);
    if (r == 0) smv_feed[static_cast<int>(c.i(0) & 0xffff)] = c.d(1);
    return reply(r);
  });
  serve("OnSmv", [this](const Call&) {
    const int16_t r = next_result(results["OnSmv"]);
    if (r == 0) smv_next_ = true;
    return reply(r);
  });
  serve("OffSmv", [this](const Call&) {
    const int16_t r = next_result(results["OffSmv"]);
    if (r == 0) smv_next_ = false;
    return reply(r);
  });
  serve("StartMovSmv", [this](const Call& c) {
    const int16_t r = next_result(results["StartMovSmv"]);
    // A positive result also counts as taken here, where the other services want 0.
    if (r >= 0) targets.emplace_back(static_cast<int>(c.i(0) & 0xffff), c.d(1));
    return reply(r);
  });
  serve("StopMovSmv", [this](const Call&) { return reply(next_result(results["StopMovSmv"])); });
}

void HeightMaps::before_scan() {
  // Written once per request, so SmvAttivo is otherwise left alone; of several calls in one scan
  // the last one taken counts.
  if (smv_next_) {
    host_.set(plc::SmvAttivo, static_cast<int16_t>(*smv_next_ ? 1 : 0));
    smv_next_.reset();
  }
}

}  // namespace host
