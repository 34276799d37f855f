/*
 * Simulates the axis drives on the shared area. An idddrive call runs serve_drives(), which reads
 * the library's requests and reset commands, counts how long each request has lasted and writes
 * back the status bytes and the enabled mask. The public drive settings steer it, and on_bind()
 * clears its counts.
 */
#include "drives.h"

#include "host.h"
#include "shared/DATI_PLC.h"
#include "shared/syn_dat.h"

namespace host {

namespace {
using plc::Area;
plc::Byte stato(int axis) { return plc::Byte{Area::DATI_PLC, 0x1f6cu + static_cast<uint32_t>(axis)}; }
plc::Byte comando(int axis) { return plc::Byte{Area::DATI_PLC, 0x1f8cu + static_cast<uint32_t>(axis)}; }
constexpr plc::UWord kAssiStop{Area::DATI_PLC, 0x1f58};
constexpr plc::UWord kAssiRichiestaAbilitazione{Area::DATI_PLC, 0x1f60};

}  // namespace

Drives::Drives(Host& host) : Peripheral(host) {
  serve("hldfre", [this](const Call&) {
    host_.call_log.note("AssiStop", host_.get(kAssiStop));
    return reply();
  });
  serve("aggax", [this](const Call&) {
    host_.call_log.note("AssiRichiestaAbilitazione", host_.get(kAssiRichiestaAbilitazione));
    return reply();
  });
  serve("idddrive", [this](const Call&) {
    serve_drives();
    return reply();
  });
  serve("GetAxisInfo", [this](const Call& c) {
    const int64_t axis = c.i(0);
    if (axis < 0 || axis >= 15) return reply(-1);
    const Info& in = info[axis];
    auto* record = static_cast<uint8_t*>(const_cast<void*>(c.p(1)));
    // Only bytes 2, 3, 6 and 7 are written, low byte first: kind 300 (0x012c) gives 0x2c, then
    // 0x01.
    if (in.result >= 0 && in.fill && record != nullptr) {
      const uint16_t kind = static_cast<uint16_t>(in.tipo_azionamento), type = static_cast<uint16_t>(in.tipo_asse);
      record[2] = static_cast<uint8_t>(kind);
      record[3] = static_cast<uint8_t>(kind >> 8);
      record[6] = static_cast<uint8_t>(type);
      record[7] = static_cast<uint8_t>(type >> 8);
    }
    return reply(in.result);
  });
}

void Drives::fit(uint16_t mask) {
  for (int a = 0; a < 14; ++a) drive[a].fitted = ((mask >> a) & 1u) != 0;
}

void Drives::on_bind() {
  for (int& r : requested_) r = 0;
}

void Drives::serve_drives() {
  const uint16_t own = static_cast<uint16_t>(host_.get(plc::AssiDrive300) | host_.get(plc::ForzaAzionamentoOk));
  const uint16_t requests = host_.get(kAssiRichiestaAbilitazione);
  const bool powered = host_.get(plc::PotenzaAzionamenti);
  uint16_t enabled = host_.get(plc::AssiAbilitati);
  for (int a = 0; a < 14; ++a) {
    Drive& d = drive[a];
    // Runs before the status is built, so a fault reset shows as OK in this same call.
    if (d.fault && d.ok && (host_.get(comando(a)) & 0x40) != 0) d.fault = false;
    bool on = true;
    if (d.fitted) {
      // Counts consecutive calls with the request; one call without it starts again from 0. An
      // enable_delay of 1 enables on the first call.
      requested_[a] = ((requests >> a) & 1u) != 0 ? requested_[a] + 1 : 0;
      on = !d.refuse && d.ok && !d.fault && requested_[a] >= enable_delay;
    }
    // Updated even for the axes skipped below; bits 14 and 15 pass through unchanged.
    enabled = static_cast<uint16_t>(on ? enabled | 1u << a : enabled & ~(1u << a));
    if (((own >> a) & 1u) != 0) continue;
    uint8_t s = host_.get(stato(a));
    // The low five bits are kept as read.
    s = static_cast<uint8_t>(s & ~0xe0u);
    if (!d.fitted) {
      s = static_cast<uint8_t>(s | 0xe0u);
    } else {
      if (d.power && powered) s = static_cast<uint8_t>(s | 0x20u);
      if (d.ok && !d.fault) s = static_cast<uint8_t>(s | 0x40u);
      if (on) s = static_cast<uint8_t>(s | 0x80u);
    }
    host_.set(stato(a), s);
  }
  host_.set(plc::AssiAbilitati, enabled);
}

}  // namespace host
