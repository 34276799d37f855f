/*
 * Plays two simulated torch axes. The services registered in the constructor change an axis' state
 * at once but publish nothing; before_scan then lets play advance each fitted axis by one scan and
 * write the fields and axes values that show it. Positions are kept in the axis' own coordinates,
 * and shift leads from them to machine coordinates, in which the sheet is placed. Scenario words
 * must pass check before apply, which converts them without testing them again.
 */
#include "torch_axes.h"

#include <cmath>
#include <cstdlib>

#include "host.h"
#include "shared/DATI_PLC.h"
#include "shared/N_IOSIGNAL.h"
#include "shared/N_XOUT.h"

namespace host {

namespace {

// The fields of one axis.
struct Fields {
  plc::Word richiesta, conferma, jog_piu, jog_meno, occupato, hcs_attivo;
  plc::Bit bit12, azzerato, contatto, collisione;
  plc::Double campione;
};
// Filled by position, in the member order of Fields. Neighbouring members share a type, so two
// swapped names would still compile and drive the wrong field.
const Fields kAxis5{plc::RichiestaAssePlc5, plc::ConfermaAssePlc5, plc::JogPiuAssePlc5, plc::JogMenoAssePlc5,
                    plc::AssePlcOccupato5,  plc::HcsAttivoAsse5,   plc::StatoAsse5Bit12, plc::AsseAzzerato5,
                    plc::IngressoContattoTorcia1, plc::SensoreCollisione1, plc::TensioneArcoCampionata1};
const Fields kAxis6{plc::RichiestaAssePlc6, plc::ConfermaAssePlc6, plc::JogPiuAssePlc6, plc::JogMenoAssePlc6,
                    plc::AssePlcOccupato6,  plc::HcsAttivoAsse6,   plc::StatoAsse6Bit12, plc::AsseAzzerato6,
                    plc::IngressoContattoTorcia2, plc::SensoreCollisione2, plc::TensioneArcoCampionata2};

// The whole word must be one finite number: "1.5x", "inf" and "nan" are refused.
bool number(const std::string& w, double& v) {
  char* end = nullptr;
  v = std::strtod(w.c_str(), &end);
  return !w.empty() && end && *end == '\0' && std::isfinite(v);
}

}  // namespace

TorchAxes::TorchAxes(Host& host) : Peripheral(host) {
  serve("AxMovAbsWork", [this](const Call& c) {
    Axis* a = of(c.i(0));
    if (!a || !a->fitted) return reply(0);
    // Feed and rapid moves share this count, and each refusal uses up one: with refuse at 2, two
    // calls answer -1 and the third is handled normally.
    if (a->refuse > 0) {
      --a->refuse;
      return reply(-1);
    }
    a->moving = true;
    a->rapid = false;
    a->target = c.d(1);
    a->feed = c.d(2);
    ++a->moves;
    return reply(0);
  });
  serve("AxMovAbsRap", [this](const Call& c) {
    Axis* a = of(c.i(0));
    if (!a || !a->fitted) return reply(0);
    if (a->refuse > 0) {
      --a->refuse;
      return reply(-1);
    }
    const double target = c.d(1);
    // A call repeated on every scan neither restarts the move nor raises rapid_moves. Exact
    // comparison works because the target is stored unchanged and the last step of a move copies
    // it into position.
    if (a->moving && a->rapid && a->target == target) return reply(0);  // goes on
    if (!a->moving && a->position == target) return reply(0);           // there already
    a->moving = true;
    a->rapid = true;
    a->target = target;
    a->feed = a->rapid_feed;
    ++a->rapid_moves;
    return reply(0);
  });
  serve("AxPlcAn", [this](const Call& c) {
    Axis* a = of(c.i(0));
    if (a) a->moving = false;
    return reply(0);
  });
  serve("AxPlcOrig", [this](const Call& c) {
    Axis* a = of(c.i(0));
    if (!a || !a->fitted) return reply(0);
    // The torch stays where it is and only its coordinates change: with position 3 and shift -50
    // the machine position is -47, so an origin value of 0 gives position 0 and shift -47.
    const double machine = a->position + a->shift;
    a->position = c.d(2);
    a->shift = machine - a->position;
    a->moving = false;
    a->busy = 1;
    return reply(0);
  });
  serve("OnHcsControl", [this](const Call& c) {
    if (Axis* a = of(c.i(0))) a->hcs_wanted = true;
    return reply(0);
  });
  serve("OffHcsControl", [this](const Call& c) {
    if (Axis* a = of(c.i(0))) a->hcs_wanted = false;
    return reply(0);
  });
}

void TorchAxes::before_scan() {
  play(5, axis5);
  play(6, axis6);
}

void TorchAxes::play(int number, Axis& a) {
  if (!a.fitted) return;
  const Fields& f = number == 5 ? kAxis5 : kAxis6;
  const double period_s = static_cast<double>(host_.options().scan_period_us) / 1e6;
  // The hand-over.
  if (host_.get(f.richiesta) != 0) {
    ++a.requested;
  } else {
    // Dropping the request also cancels a move under way, and the next request counts from zero
    // again.
    a.requested = 0;
    a.moving = false;
  }
  // With confirm_delay 2 the count passes it on the third scan that sees the request; with 0, on
  // the first.
  const bool confirmed = a.confirm_delay >= 0 && a.requested > a.confirm_delay;
  // The move of this scan.
  if (a.moving) {
    // The feed is per minute and its sign is ignored: 12000 with a 10 ms scan gives 200 a second,
    // a step of 2.
    const double step = std::fabs(a.feed) / 60.0 * period_s;
    const double left = a.target - a.position;
    // The last step lands on the target instead of passing it. A distance that is not finite ends
    // the move, which could otherwise never arrive.
    if (!std::isfinite(left) || std::fabs(left) <= step) {
      if (std::isfinite(a.target)) a.position = a.target;
      a.moving = false;
    } else {
      a.position += left > 0 ? step : -step;
    }
  }
  if (confirmed && !a.moving) {
    if (host_.get(f.jog_piu) != 0) a.position += a.jog_step;
    if (host_.get(f.jog_meno) != 0) a.position -= a.jog_step;
  }
  // The torch stops on the sheet: it cannot go below its surface.
  if (a.sheet && a.position + a.shift < a.sheet_at) {
    // The surface is converted to the axis' own coordinates: sheet_at -100 with shift -47 stops
    // the torch at position -53. A feed move aimed lower ends here; this test does not end a rapid
    // one.
    a.position = a.sheet_at - a.shift;
    if (!a.rapid && a.target < a.position) a.moving = false;
  }
  // The height control.
  if (!a.hcs_wanted) a.hcs_count = 0;
  else if (a.hcs_count <= a.hcs_delay) ++a.hcs_count;
  // The count stops at hcs_delay + 1, enough to keep this true without growing further. With a
  // delay of 2 the control comes on at the third scan.
  const bool hcs = a.hcs_wanted && a.hcs_count > a.hcs_delay;
  if (a.busy > 0) --a.busy;
  host_.set(f.conferma, static_cast<int16_t>(confirmed));
  host_.set(f.occupato, static_cast<int16_t>(a.moving || a.busy > 0));
  host_.set(f.hcs_attivo, static_cast<int16_t>(hcs));
  host_.set(f.bit12, a.moving);
  host_.set(f.azzerato, a.homed);
  // The small margin absorbs rounding, since sheet_at - shift + shift need not give back exactly
  // sheet_at.
  host_.set(f.contatto, a.sheet && a.position + a.shift <= a.sheet_at + 1e-9);
  host_.set(f.collisione, !a.collision);
  // The position, the reference and the travel as the axes task reads them.
  host_.axes.position(number, a.position);
  host_.axes.reference(number, a.reference);
  host_.axes.travel[number] = {a.park, a.probe_end};
  host_.set(f.campione, hcs ? a.sample : 10000.0);
}

bool TorchAxes::check(const std::vector<std::string>& w) {
  if (w.size() < 2 || (w[0] != "5" && w[0] != "6")) return false;
  const std::string& what = w[1];
  double v = 0, v2 = 0;
  if (what == "fit" || what == "unhomed") return w.size() == 2;
  if (what == "limits") return w.size() == 4 && number(w[2], v) && number(w[3], v2);
  if (w.size() != 3) return false;
  if (what == "sheet" && w[2] == "none") return true;
  if (what == "collision") return w[2] == "on" || w[2] == "off";
  if (what == "confirm" && w[2] == "never") return true;
  if (!number(w[2], v)) return false;
  // Whole numbers in this range fit the int that apply casts them to.
  if (what == "refuse" || what == "confirm") return v >= 0 && v <= 1000000 && v == std::floor(v);
  return what == "at" || what == "reference" || what == "sheet" || what == "sample";
}

// Expects words that check accepted: it indexes them freely, and any axis word other than "5"
// selects axis 6.
void TorchAxes::apply(const std::vector<std::string>& w) {
  Axis& a = w[0] == "5" ? axis5 : axis6;
  const std::string& what = w[1];
  auto value = [&w](size_t k) { return std::strtod(w[k].c_str(), nullptr); };
  if (what == "fit") a.fitted = true;
  else if (what == "unhomed") a.homed = false;
  else if (what == "limits") a.park = value(2), a.probe_end = value(3);
  else if (what == "at") a.position = value(2) - a.shift;
  else if (what == "reference") a.reference = value(2);
  else if (what == "sheet") a.sheet = w[2] != "none", a.sheet_at = a.sheet ? value(2) : a.sheet_at;
  else if (what == "sample") a.sample = value(2);
  else if (what == "collision") a.collision = w[2] == "on";
  else if (what == "refuse") a.refuse = static_cast<int>(value(2));
  else if (what == "confirm") a.confirm_delay = w[2] == "never" ? -1 : static_cast<int>(value(2));
}

}  // namespace host
