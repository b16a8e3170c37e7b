// Page 4, "Options": the rebuild method, encryption, the description and what Finish takes.
#include <gtest/gtest.h>

#include <string>

#include "resources/resource.h"
#include "tests/ui/WizardFixture.h"
#include "ui/JobState.h"

namespace {

// Every test begins on page 4 of a split. Opening the page is kept apart from SetUp so that a test
// can do it again after Restart.
class OptionsPageTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    OpenOptionsPage();
  }
  void OpenOptionsPage() {
    Start(MakeSource("report.doc", 3000));
    // A source file takes the long way, so page 4 is three presses away. A failed ASSERT leaves
    // only this helper, not the test that called it.
    for (int press = 0; press < 3; ++press) ASSERT_TRUE(sheet->Next());
    ASSERT_EQ(sheet->current(), kOptionsPage);
  }
  MemoryView& options() { return page(kOptionsPage); }
};

TEST_F(OptionsPageTest, FirstDisplayIsUseVlipWithBothFieldsDisabled) {
  EXPECT_TRUE(options().IsChecked(IDC_WIZ_USE_VLIP));
  EXPECT_FALSE(options().IsEnabled(IDC_WIZ_ENCRYPTION_FIELD));
  EXPECT_FALSE(options().IsEnabled(IDC_WIZ_DESCRIPTION_FIELD));
  EXPECT_TRUE(options().IsEnabled(IDC_WIZ_DESCRIPTION_BOX));
}

TEST_F(OptionsPageTest, TheBatchMethodGreysOutEncryptionAndDescriptionButKeepsThem) {
  options().Click(IDC_WIZ_ENCRYPT);
  options().Click(IDC_WIZ_DESCRIPTION_BOX);
  // A tick reaches the job at once, unlike the texts and the rebuild method, which wait for
  // Finish.
  EXPECT_EQ(job.encrypt, 1u);
  EXPECT_EQ(job.useDescription, 1u);
  EXPECT_TRUE(options().IsEnabled(IDC_WIZ_ENCRYPTION_FIELD));
  EXPECT_TRUE(options().IsEnabled(IDC_WIZ_DESCRIPTION_FIELD));

  options().Choose(IDC_WIZ_CREATE_BAT, 0);
  EXPECT_FALSE(options().IsChecked(IDC_WIZ_USE_VLIP));
  for (int control : {IDC_WIZ_ENCRYPT, IDC_WIZ_ENCRYPTION_FIELD, IDC_WIZ_DESCRIPTION_BOX,
                      IDC_WIZ_DESCRIPTION_FIELD}) {
    EXPECT_FALSE(options().IsEnabled(control)) << control;
  }
  // Greyed out does not mean cleared: box and job both keep the tick, and going back to the Vlip
  // method enables the field again without another click.
  EXPECT_TRUE(options().IsChecked(IDC_WIZ_ENCRYPT));
  EXPECT_EQ(job.encrypt, 1u);

  options().Choose(IDC_WIZ_USE_VLIP, 0);
  EXPECT_TRUE(options().IsEnabled(IDC_WIZ_ENCRYPTION_FIELD));
  EXPECT_TRUE(options().IsEnabled(IDC_WIZ_ENCRYPT));

  options().Click(IDC_WIZ_ENCRYPT);
  EXPECT_EQ(job.encrypt, 0u);
  EXPECT_FALSE(options().IsEnabled(IDC_WIZ_ENCRYPTION_FIELD));
}

// The encryption and description fields are filled while the batch method has them disabled, and
// Finish takes their texts all the same.
TEST_F(OptionsPageTest, TextsWaitForFinish) {
  options().Choose(IDC_WIZ_CREATE_BAT, 0);
  options().Type(IDC_WIZ_ENCRYPTION_FIELD, "secret");
  options().Type(IDC_WIZ_DESCRIPTION_FIELD, std::string(260, 'd'));
  EXPECT_EQ(job.rebuildMethod, 0u);
  EXPECT_STREQ(job.encryptionString, "");

  ASSERT_TRUE(sheet->Finish());
  EXPECT_EQ(job.rebuildMethod, 1u);
  EXPECT_STREQ(job.encryptionString, "secret");  // taken whether or not `encrypt` is set
  EXPECT_EQ(std::string(job.description), std::string(249, 'd'));
  EXPECT_EQ(job.progressPercent, 100u);
}

// Finish keeps at most 249 bytes of the description and never cuts a UTF-8 character in two; a
// text that is not UTF-8 is cut at the byte limit.
TEST_F(OptionsPageTest, FinishCutsTheDescriptionBetweenWholeCharacters) {
  const std::string accented = "\xC3\xA9t\xC3\xA9 ";  // "été " in UTF-8, 6 bytes
  // The rows lie around the limit of 249 bytes. In the second, 6 + 242 bytes leave room for one
  // more, so the 2-byte character is dropped whole and 248 remain. A euro sign after 247 bytes
  // would end at 250 and is dropped, while after 246 it ends at exactly 249 and stays. In the
  // last, \xE9 bytes in a row are not valid UTF-8, so the cut falls at 249.
  const struct {
    std::string typed;
    std::string kept;
  } cases[] = {
      {std::string(260, 'd'), std::string(249, 'd')},
      {accented + std::string(242, 'a') + "\xC3\xA9", accented + std::string(242, 'a')},
      {std::string(247, 'a') + "\xE2\x82\xAC", std::string(247, 'a')},  // a 3-byte euro sign
      {std::string(246, 'a') + "\xE2\x82\xAC", std::string(246, 'a') + "\xE2\x82\xAC"},
      {std::string(250, '\xE9'), std::string(249, '\xE9')},  // Windows-1252
  };
  for (const auto& c : cases) {
    // Finish has ended the wizard and filled the job, so each case needs a fresh one. The first
    // round also replaces the wizard that SetUp opened.
    Restart();
    OpenOptionsPage();
    options().Click(IDC_WIZ_DESCRIPTION_BOX);
    options().Type(IDC_WIZ_DESCRIPTION_FIELD, c.typed);
    ASSERT_TRUE(sheet->Finish());
    EXPECT_EQ(std::string(job.description), c.kept) << c.typed.size() << " bytes typed";
  }
}

TEST_F(OptionsPageTest, ASetWithoutDescriptionClearsOneTypedForASource) {
  options().Click(IDC_WIZ_DESCRIPTION_BOX);
  options().Type(IDC_WIZ_DESCRIPTION_FIELD, "for the source");
  // Three presses lead back through the split's pages, but after the segment is chosen two are
  // enough to return, as a join has no method page.
  for (int press = 0; press < 3; ++press) ASSERT_TRUE(sheet->Back());
  ChooseFile(MakeSetHeader("REPO", "report.doc", 2, ""));
  ASSERT_TRUE(sheet->Next());
  ASSERT_TRUE(sheet->Next());
  // Page 4 was already displayed with the box ticked and a text typed, so showing it again must
  // replace both with the set's own state.
  EXPECT_FALSE(options().IsChecked(IDC_WIZ_DESCRIPTION_BOX));
  EXPECT_EQ(options().FieldText(IDC_WIZ_DESCRIPTION_FIELD), "");
  ASSERT_TRUE(sheet->Finish());
  EXPECT_STREQ(job.description, "");  // the join shows no stale text as the set's description
}

}  // namespace
