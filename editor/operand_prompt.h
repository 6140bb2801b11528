#pragma once
// The one-key prompt for an operand kind.
#include <cstdint>
#include <string_view>

// The characters the prompt accepts, after case folding.
constexpr std::string_view OperandKeySet = "\r\x1b+-BDINRSW";

// Sets the high (first) or low nibble of operands; true: ask the next question.
bool AskOperandKind(uint8_t& operands, bool first);
