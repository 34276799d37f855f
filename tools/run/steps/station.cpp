// The CNC's own PC as the screens see it: the optional stop and block skip
// that the screens toggle, and the screen program's side of its refresh.
#include "host.h"
#include "steps.h"

namespace run {

namespace {

const StepForm kForms[] = {
    {"cnc screen refresh", {"cnc screen refresh after N", "cnc screen refresh never"},
     "the screen program clears the refresh request `RichiestaAggiornaHmi` and the service-window flag "
     "`FinestraServizioAperta` N scans (0 to 1000000) after the scan that left each set, or never (at first)",
     [](StepLine& l) {
       // -1 means never, which keeps it apart from 0, a valid delay of no scans.
       int64_t scans = -1;
       // The branch is empty on purpose: `never` is accepted and `scans` keeps its -1. Without the
       // branch the line would fall through to the usage answer.
       if (l.n() == 4 && l.w[3] == "never") {
       } else if (l.n() == 5 && l.w[3] == "after") {
         if (!l.p.integer(l.w[4], "scans", 0, 1000000, scans)) return false;
       } else {
         return l.usage();
       }
       l.s.play = [scans](Play& p) {
         p.host().station.refresh_scans = static_cast<int>(scans);
         return true;
       };
       return true;
     }},
    {"expect cnc optional-stop|block-skip", {"expect cnc optional-stop 0|1", "expect cnc block-skip 0|1"},
     "the CNC's optional stop or block skip is off (0) or on (1) now: each starts off, and `InvStopOpzionale` or "
     "`InvSkipEnne` toggles it",
     [](StepLine& l) {
       // The state is compared as text, so only the single characters `0` and `1` pass; `01` or
       // `on` gets the usage answer.
       if (l.n() != 4 || (l.w[3] != "0" && l.w[3] != "1")) return l.usage();
       l.s.expectation = true;
       // Both words are reduced to flags here, but the station is read only when the step plays,
       // so the check sees toggles made by earlier steps. A third word other than `optional-stop`
       // is taken as block skip, so the form's name has to admit just these two.
       l.s.play = [stop = l.w[2] == "optional-stop", on = l.w[3] == "1"](Play& p) {
         const bool now = stop ? p.host().station.optional_stop : p.host().station.block_skip;
         if (now == on) return true;
         return p.fail(std::string("expect cnc ") + (stop ? "optional-stop" : "block-skip") + ": expected " +
                       (on ? "1" : "0") + ", found " + (now ? "1" : "0"));
       };
       return true;
     }},
};

}  // namespace

std::span<const StepForm> station_forms() { return kForms; }

}  // namespace run
