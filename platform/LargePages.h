#pragma once

#include <cstddef>

// Asks the system to back a large array with large memory pages where it can: a run of a
// million points would otherwise take tens of thousands of page faults on first touch.
// Only the whole large pages inside the array are advised; nothing happens elsewhere.
void AdviseLargePages(void* data, std::size_t bytes);

// The same for the unused capacity of a vector, after it has reserved room.
template <typename Vector>
void AdviseLargePagesFor(Vector& vector) {
  AdviseLargePages(vector.data(), vector.capacity() * sizeof(typename Vector::value_type));
}
