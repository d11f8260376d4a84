#pragma once

namespace questionbank {

// A mock exam draws this many questions, so a bank needs at least as many.
constexpr int kExamSize = 20;

} // namespace questionbank
