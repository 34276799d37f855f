// The 835 slots of the host function table. Every service that the library
// calls gets a recorder with the service's widened signature; it records the
// call in the host's call log and hands it to the host, which answers with its built-in behaviour or
// with what a test programmed. Every other slot records an unexpected call.
#include <cstring>
#include <utility>

#include "function_table.h"
#include "host.h"
#include "link/stfunplc.h"

namespace host {

namespace {

// The index is the slot number only because slots.def lists the slots in order: the macros ignore
// n. Unnamed slots hold an empty string.
const char* const kSlotNames[plc::kSlotCount] = {
#define PLC_SLOT(n, name) #name,
#define PLC_SLOT_UNNAMED(n) "",
#include "link/slots.def"
#undef PLC_SLOT
#undef PLC_SLOT_UNNAMED
};

// A count and not a flag, so that a nested service call does not end the mark of the outer one.
int g_in_service = 0;

// Marks the host's work inside a library call, slot entry to return.
struct InService {
  InService() { ++g_in_service; }
  ~InService() { --g_in_service; }
  InService(const InService&) = delete;
  InService& operator=(const InService&) = delete;
};

template <class A>
void add_arg(CallLog& log, Call& c, plc::wide_t<A> v) {
  using W = plc::wide_t<A>;
  if constexpr (std::is_same_v<W, const char*> || std::is_same_v<W, char*>) {
    log.add_text(c, v);
  } else if constexpr (std::is_pointer_v<W>) {
    log.add_pointer(c, reinterpret_cast<const void*>(v));
  } else if constexpr (std::is_floating_point_v<W>) {
    log.add_real(c, v);
  } else if constexpr (std::is_integral_v<W>) {
    log.add_int(c, static_cast<int64_t>(v));
  } else {
    static_assert(sizeof v <= kMaxText);
    log.add_bytes(c, &v, sizeof v);
  }
}

template <class R>
plc::wide_t<R> from_reply(const Reply& r) {
  using W = plc::wide_t<R>;
  // The result type alone picks the member of the reply that is used, so a handler for a service
  // returning a pointer has to fill p, and one returning a floating-point value has to fill d.
  if constexpr (std::is_pointer_v<W>) return static_cast<W>(const_cast<void*>(r.p));
  else if constexpr (std::is_floating_point_v<W>) return r.d;
  else return static_cast<W>(r.i);
}

template <int S, class Sig>
struct Recorder;
template <int S, class R, class... A>
struct Recorder<S, R(A...)> {
  static_assert(sizeof...(A) <= kMaxArgs);
  static plc::wide_t<R> fn(plc::wide_t<A>... a) {
    const InService in_service;
    Host& h = *Host::current();
    Call& c = h.call_log.open(S, kSlotNames[S]);
    (add_arg<A>(h.call_log, c, a), ...);
    const Reply r = h.dispatch(c);
    if constexpr (!std::is_void_v<R>) return from_reply<R>(r);
  }
};

template <int S>
int32_t unexpected() {
  const InService in_service;
  Host& h = *Host::current();
  h.dispatch(h.call_log.open(S, kSlotNames[S], true));
  return 0;
}

template <size_t... S>
void fill_unexpected(std::vector<void*>& t, std::index_sequence<S...>) {
  ((t[S] = reinterpret_cast<void*>(&unexpected<static_cast<int>(S)>)), ...);
}

}  // namespace

bool Host::in_service() { return g_in_service > 0; }

const char* slot_name(int slot) { return slot >= 0 && slot < plc::kSlotCount ? kSlotNames[slot] : ""; }

int slot_of(const std::string& name) {
  for (int s = 0; s < plc::kSlotCount; ++s)
    if (name == kSlotNames[s]) return s;
  return -1;
}

// The case labels come from services.def, so a service listed twice there does not compile.
bool is_service(int slot) {
  switch (slot) {
#define PLC_SERVICE(result, name, ...) case plc::slot_##name:
#include "link/services.def"
#undef PLC_SERVICE
    return true;
  }
  return false;
}

std::vector<void*> make_function_table() {
  using namespace plc;
  std::vector<void*> t(plc::kSlotCount);
  // Every slot is filled first and the services then overwrite theirs; the other order would lose
  // the recorders.
  fill_unexpected(t, std::make_index_sequence<plc::kSlotCount>{});
#define PLC_SERVICE(result, name, ...) \
  t[slot_##name] = reinterpret_cast<void*>(&Recorder<slot_##name, result(__VA_ARGS__)>::fn);
#include "link/services.def"
#undef PLC_SERVICE
  return t;
}

}  // namespace host
