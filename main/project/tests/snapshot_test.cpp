/*
 * Tests of how two stored condition snapshots compare. A test puts files named ZQT_JKN plus a
 * suffix into its own program folder, either as raw bytes or through writeConditionFile, then
 * passes two suffixes and expects 0 for equal or -1 for different. The later tests cover an absent
 * snapshot and which project values reach the file at all.
 */
#include "main/project/snapshot.h"

#include <gtest/gtest.h>

#include "main/project/project_file.h"
#include "main/project/tests/test_support.h"

namespace project {
namespace {

using test::ProgramDir;
using test::writeBytes;

TEST(ConditionFilesDiffer, ComparesLineByLine) {
    struct Case {
        const char* a;
        const char* b;
        int result;
    };
    const Case cases[] = {
        {"1\r\n2\r\n", "1\r\n2\r\n", 0},
        {"1\r\n2\r\n", "1\r\n3\r\n", -1},
        {"1\r\n2\r\n", "1\r\n2\r\n3\r\n", -1},  // agree on the common lines, differ in length
        {"1\r\n2\r\n3\r\n", "1\r\n2\r\n", -1},
        {"", "1\r\n", 0},  // an empty first snapshot equals anything
        {"1\r\n", "", -1},
        {"1\r\n2", "1\r\n2\r\n", 0},  // a missing last line end does not matter
    };
    for (const Case& c : cases) {
        // A new folder for each case, so that no snapshot of the previous case can be left to
        // compare.
        ProgramDir dir;
        writeBytes(dir.path() / "ZQT_JKN.EDT", c.a);
        // Text a is the EDT file and the first argument, b the second. The order matters for the
        // empty cases: an empty first text gives 0, an empty second one -1.
        writeBytes(dir.path() / "ZQT_JKN.ORG", c.b);
        EXPECT_EQ(conditionFilesDiffer("EDT", "ORG", dir.path()), c.result) << c.a << "|" << c.b;
    }
}

TEST(ConditionFilesDiffer, MissingSnapshotCountsAsDifferent) {
    ProgramDir dir;
    writeBytes(dir.path() / "ZQT_JKN.EDT", "1\r\n");
    EXPECT_FALSE(snapshotExists(dir.path(), "CAL"));
    // An absent first snapshot gives -1, whereas an empty one would give 0 as in the table above:
    // absent is not treated as empty.
    EXPECT_EQ(conditionFilesDiffer("CAL", "EDT", dir.path()), -1);
    EXPECT_EQ(conditionFilesDiffer("EDT", "CAL", dir.path()), -1);
}

TEST(ConditionFilesDiffer, AnyStoredChangeShowsAndARevertedOneDoesNot) {
    ProgramDir dir;
    ProjectData d = test::sampleProject();
    // All three start from the same data. Only EDT is rewritten below, so ORG and CAL stay as the
    // fixed reference.
    ASSERT_TRUE(writeConditionFile(d, "ORG", 1, dir.path()).ok());
    ASSERT_TRUE(writeConditionFile(d, "CAL", 1, dir.path()).ok());
    ASSERT_TRUE(writeConditionFile(d, "EDT", 1, dir.path()).ok());
    EXPECT_TRUE(snapshotExists(dir.path(), "CAL"));
    EXPECT_EQ(conditionFilesDiffer("EDT", "ORG", dir.path()), 0);
    EXPECT_EQ(conditionFilesDiffer("CAL", "EDT", dir.path()), 0);

    d.options.jobName += "X";
    ASSERT_TRUE(writeConditionFile(d, "EDT", 1, dir.path()).ok());
    EXPECT_EQ(conditionFilesDiffer("EDT", "ORG", dir.path()), -1);
    EXPECT_EQ(conditionFilesDiffer("CAL", "EDT", dir.path()), -1);

    // Takes off exactly the "X" added above. Any other change left in the name would break the 0
    // expected below.
    d.options.jobName.pop_back();
    d.working.conditions.designKh = 0.3;  // a result, not a condition: not in the snapshot
    ASSERT_TRUE(writeConditionFile(d, "EDT", 1, dir.path()).ok());
    EXPECT_EQ(conditionFilesDiffer("EDT", "ORG", dir.path()), 0);

    d.flip.site.surcharge = 10;  // the FLIP set is part of the conditions
    ASSERT_TRUE(writeConditionFile(d, "EDT", 1, dir.path()).ok());
    EXPECT_EQ(conditionFilesDiffer("EDT", "ORG", dir.path()), -1);
}

}  // namespace
}  // namespace project
