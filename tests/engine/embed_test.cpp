// The byte array that borq_embed links into a target must equal its source file.
// Needs, in tests/CMakeLists.txt:
//   borq_embed(engine_tests test_embed_fixture ${CMAKE_CURRENT_SOURCE_DIR}/data/assets/embed_fixture.bin)
//   target_compile_definitions(engine_tests PRIVATE BORQ_HAVE_EMBED_FIXTURE)
#ifdef BORQ_HAVE_EMBED_FIXTURE

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/assets/files.h"

namespace embedded {
extern const unsigned char test_embed_fixture[];
extern const std::size_t test_embed_fixture_size;
}  // namespace embedded

namespace {

TEST(EmbedTest, EmbeddedBytesEqualTheFile) {
  const auto file = eng::readFile(std::string(BORQ_TEST_DATA_DIR) + "/assets/embed_fixture.bin");
  ASSERT_TRUE(file);
  // The fixture holds every byte value and a length that is no multiple of the generator's row.
  ASSERT_EQ(file->size(), 279u);
  ASSERT_EQ(embedded::test_embed_fixture_size, file->size());
  const std::vector<unsigned char> bytes(embedded::test_embed_fixture,
                                         embedded::test_embed_fixture + embedded::test_embed_fixture_size);
  EXPECT_EQ(bytes, *file);
}

}  // namespace

#endif  // BORQ_HAVE_EMBED_FIXTURE
