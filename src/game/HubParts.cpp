/*
 * Hands every caller the same table, built on the first call.
 */
#include "game/HubParts.h"

HubParts& hubParts() {
  static HubParts parts;
  return parts;
}
