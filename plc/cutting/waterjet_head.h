// The rungs that both waterjet head processes (types 1 and 2) share: head
// selection, the event counters, the supervision of the heads and of the
// second medium, the pressure set-point, the end-of-path slow-down
// (waterjet_head.cpp), and the height sensing and correction of both heads
// (waterjet_sensing.cpp). Each head task calls them at its own places.
#pragma once
#include "link/fields.h"

namespace plc::wj {

// Technology 4 is the waterjet.
bool tecnologia_wj();
// Process inhibit: the machine state withholds the process permission.
bool inibizione();
// An analog set-point: the value truncated and kept within 0 and the full
// scale (itself at most the 16-bit range); a value that is not a number
// keeps the last output.
void uscita_analogica(Value<int16_t> uscita, double valore, double fondo_scala);
// A divisor that gives a finite, signed quotient.
bool divisore_valido(double d);

void selezione_teste();             // M22, M23 and the selectors
void avanzamento();                 // the feed for the part program
void attesa_m36();                  // M36 waits for a reset or 2036
void contatori_eventi();            // event counters and CNC input 5
void taglio();                      // the cut, its start and its end
void secondo_mezzo_teste();         // the second medium of the heads
void uscita_pressione();            // the pressure set-point
void attesa_fine_taglio();          // the cut-off dwell as a message
void supervisione_secondo_mezzo();  // service, supply, supervision inputs
void ritardi_allarmi_teste();       // head alarm delays
void allarmi_teste();               // latched head and medium alarms
void fine_percorso();               // the end of the path: the feed slows down

// The head process that runs the sensing: type 2 differs in a few terms.
enum class TipoTesta : uint8_t { Tipo1, Tipo2 };
// The head sensors: messages, alarms and the acknowledge in manual.
void supervisione_sensori(TipoTesta tipo);
// Sensing and correction of both heads, M60 to M63, M197, M198, the tilt
// interlock and the calibration alarms.
void tastatura(TipoTesta tipo);

}  // namespace plc::wj
