#pragma once
// The chosen train as the building scenes address it: child carColorrr - 1 of a holder of the
// four trains. A scene opened before any train was chosen (0) or with a value outside 1 ... 4
// shows train 1 instead of reaching outside the holder.

namespace ll::game {

inline constexpr int kTrainCount = 4;

// Index 0 ... 3 of the chosen train's child in a holder.
int chosenTrainIndex();

}  // namespace ll::game
