#pragma once

// Stops long formula loops after a small budget of polls, as a user pressing
// Q would; the context is the count of polls so far.
template <int kBudget>
bool StopAfterBudget(void* context) {
  auto* polls = static_cast<int*>(context);
  return ++*polls > kBudget;
}
