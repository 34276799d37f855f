#pragma once
#include <string>
#include <vector>

namespace host {

// A fresh table of the 835 slots.
std::vector<void*> make_function_table();
const char* slot_name(int slot);
int slot_of(const std::string& name);  // -1: no slot of that name
bool is_service(int slot);             // a service that the library calls

}  // namespace host
