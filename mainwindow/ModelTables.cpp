/*
 * Guards reads of the per-model tables, so an index outside a table gives 0 or false instead of
 * reading past the array.
 */
#include "mainwindow/ModelTables.h"

int CurrentModelIndex = 0;

bool IsModelIndex(int model) {
  return model >= 0 && model < kModelCount;
}

int ModelCapability(int model, ModelCapabilityRow row) {
  if (!IsModelIndex(model) || row < 0 || row >= kCapabilityRows) return 0;
  // The row comes first: row 4, model 3 reads 4.
  return ModelCapabilityTable[row][model];
}

bool ModelHasFeature(int model, ModelFeature feature) {
  if (!IsModelIndex(model) || feature < 0 || feature >= kFeatureRows) return false;
  return ModelFeatureFlags[feature][model] != 0;
}
