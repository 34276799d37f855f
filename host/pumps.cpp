/*
 * Plays two pumps around the PLC's scan. Before a scan the settings in each Pump become input bits
 * and a raw pressure word; after it the solenoid outputs that the scan left move the piston by one
 * step. The position carries the state from one scan to the next, so a move shows at the stroke
 * ends only in the following before_scan.
 */
#include "pumps.h"

#include "host.h"
#include "shared/DATI_PLC.h"

namespace host {

namespace {
struct Fields {
  plc::Bit stroke_end_0, stroke_end_1, right, left, lamp, fault, control;
  plc::Bit input[11];
  plc::Word raw;
};
const Fields kFields[2] = {
    {plc::Ingresso0Pompa1, plc::Ingresso1Pompa1, plc::ElettrovalvolaDestraPompa1, plc::ElettrovalvolaSinistraPompa1,
     plc::StatoPompa1, plc::GuastoPompa1, plc::ConsensoPompa1,
     {plc::Ingresso0Pompa1, plc::Ingresso1Pompa1, plc::Ingresso2Pompa1, plc::Ingresso3Pompa1, plc::Ingresso4Pompa1,
      plc::Ingresso5Pompa1, plc::Ingresso6Pompa1, plc::Ingresso7Pompa1, plc::Ingresso8Pompa1, plc::Ingresso9Pompa1,
      plc::Ingresso10Pompa1},
     plc::PressioneGrezzaPompa1},
    {plc::Ingresso0Pompa2, plc::Ingresso1Pompa2, plc::ElettrovalvolaDestraPompa2, plc::ElettrovalvolaSinistraPompa2,
     plc::StatoPompa2, plc::GuastoPompa2, plc::ConsensoPompa2,
     {plc::Ingresso0Pompa2, plc::Ingresso1Pompa2, plc::Ingresso2Pompa2, plc::Ingresso3Pompa2, plc::Ingresso4Pompa2,
      plc::Ingresso5Pompa2, plc::Ingresso6Pompa2, plc::Ingresso7Pompa2, plc::Ingresso8Pompa2, plc::Ingresso9Pompa2,
      plc::Ingresso10Pompa2},
     plc::PressioneGrezzaPompa2},
};
}  // namespace

void Pumps::before_scan() {
  for (int i = 0; i < 2; ++i) {
    Pump& p = pump[i];
    const Fields& f = kFields[i];
    if (p.stroke_scans > 0) {
      // A stroke shortened while the piston is further out pulls it in: position 8 with
      // stroke_scans 5 becomes 5, at stroke end 1.
      if (p.position > p.stroke_scans) p.position = p.stroke_scans;
      host_.set(f.stroke_end_0, p.position <= 0);
      host_.set(f.stroke_end_1, p.position >= p.stroke_scans);
    }
    // Starts at bit 2 because inputs 0 and 1 are the stroke ends, which the piston above has just
    // written.
    if (p.inputs)
      for (int b = 2; b <= 10; ++b) host_.set(f.input[b], ((*p.inputs >> b) & 1) != 0);
    if (p.transducer) host_.set(f.raw, *p.transducer);
    if (p.lamp) {
      const int cycle = p.lamp->on + p.lamp->off;
      if (p.lamp_scan >= cycle) p.lamp_scan = 0;
      // With on 3 and off 2 the counter runs 0 to 4: lit at 0, 1 and 2, dark at 3 and 4, then back
      // to 0.
      host_.set(f.lamp, p.lamp->off <= 0 || (p.lamp->on > 0 && p.lamp_scan < p.lamp->on));
      ++p.lamp_scan;
    }
    if (p.control) host_.set(f.control, *p.control);
    if (p.fault) host_.set(f.fault, *p.fault);
  }
}

void Pumps::after_scan() {
  for (int i = 0; i < 2; ++i) {
    Pump& p = pump[i];
    if (p.stroke_scans <= 0) continue;
    // The right solenoid wins when both are on.
    if (host_.get(kFields[i].right)) {
      if (p.position < p.stroke_scans) ++p.position;
    } else if (host_.get(kFields[i].left)) {
      if (p.position > 0) --p.position;
    }
  }
}

}  // namespace host
