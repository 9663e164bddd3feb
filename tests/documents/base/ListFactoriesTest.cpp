// The class-tag table of the stored formats held against every list
// factory the documents layer registers.

#include <gtest/gtest.h>

#include "documents/base/DocumentListFactories.h"
#include "tests/documents/base/ListFactoryTable.h"

namespace list_factories_test {

TEST(ListFactories, EveryRegisteredFactoryMakesItsTagsClassesAndNothingElse) {
  RegisterDocumentListFactories();
  listfactorytable::CheckEveryRegisteredFactory(listfactorytable::DocumentRows());
}

}  // namespace list_factories_test
