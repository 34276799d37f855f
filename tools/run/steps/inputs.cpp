// The input mapping: the machine's inputs in the input image.
#include "host.h"
#include "steps.h"

namespace run {

namespace {

// Parses the mapping of one word of the input image, or its removal, and passes it to the host's
// inputs when played. The offset, value and mask are all checked beforehand, so the casts in the
// closure lose nothing.
const StepForm kForms[] = {
    {"cnc inputs", {"cnc inputs WORD VALUE [MASK]", "cnc inputs unmapped"},
     "the machine's inputs of a word of the input image (0x16780 to 0x167a0) that the host's mapping writes after each "
     "init scan, on the bits of the mask (all unless given), which it maps from then on; or a mapping that writes none "
     "of the image, leaving the presets",
     [](StepLine& l) {
       if (l.n() == 3 && l.w[2] == "unmapped") {
         l.s.play = [](Play& p) {
           p.host().inputs.unwire();
           return true;
         };
         return true;
       }
       if (l.n() != 4 && l.n() != 5) return l.usage();
       // The mask starts with all 16 bits set, which is what a line without a mask uses.
       int64_t word = 0, v = 0, mask = 0xffff;
       // Words lie two bytes apart, so the last of kWords words starts 2 * kWords - 2 after the
       // first.
       if (!l.p.integer(l.w[2], "input word", host::Inputs::kFirst, host::Inputs::kFirst + 2 * host::Inputs::kWords - 2,
                        word))
         return false;
       // The range alone would let odd offsets through: 0x16783 is 3 past the first word and fails
       // here.
       if ((word - host::Inputs::kFirst) % 2 != 0) return l.p.fail("an input word has an even offset, 0x16780 to 0x167a0");
       if (!l.p.integer(l.w[3], "inputs", 0, 0xffff, v)) return false;
       if (l.n() == 5 && !l.p.integer(l.w[4], "input mask", 0, 0xffff, mask)) return false;
       l.s.play = [word, v, mask](Play& p) {
         p.host().inputs.set_word(static_cast<uint32_t>(word), static_cast<uint16_t>(v), static_cast<uint16_t>(mask));
         return true;
       };
       return true;
     }},
};

}  // namespace

std::span<const StepForm> input_forms() { return kForms; }

}  // namespace run
