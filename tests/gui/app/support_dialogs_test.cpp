/*
 * Tests the maker's and the reseller's product support dialogs, and the choice between them. The
 * fixture installs recording mail and shell services before each test, so a link that opens a web
 * address or sends mail leaves a record the test can read. Each test creates a dialog without
 * running it modally, drives its links by mouse or keyboard, checks texts, visibility and the
 * recorded calls, then destroys the window. The reseller dialog reads a customisation file in a
 * per-test temporary directory, and falls back to the language strings when there is none.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <fstream>

#include "gui_helpers.h"
#include "platform/gui/mail.h"
#include "platform/gui/services.h"
#include "platform/resstring.h"
#include "res/string_ids.h"
#include "shell/productsupportdlg.h"
#include "tests/common/languages.h"
#include "tests/common/test_util.h"

namespace {

class SupportDialogs : public ::testing::Test {
 protected:
  // The services must be installed before any dialog is created and clicked; otherwise the links'
  // calls have no recorder.
  void SetUp() override {
    fw::SetMailService(&m_mail);
    fw::SetShellService(&m_shell);
  }
  // The services are cleared first, then pending events are run so nothing queued by a destroyed
  // dialog is left for the next test.
  void TearDown() override {
    fw::SetMailService(nullptr);
    fw::SetShellService(nullptr);
    fwtest::Drain();
  }
  // The point (2, 2) lies inside even a narrow link. Checking IsWindow first makes a link that was
  // never created fail the test instead of being clicked through a missing widget.
  static void Click(CWnd& link) {
    ASSERT_TRUE(link.IsWindow());
    QTest::mouseClick(link.widget(), Qt::LeftButton, {}, QPoint(2, 2));
  }
  fw::CRecordingMailService m_mail;
  fw::CRecordingShellService m_shell;
  // Holds the project and customisation files, so each test starts with none left over.
  fw::test::TempDir m_dir;
};

TEST_F(SupportDialogs, TheMakersDialogOpensItsSitesAndMailsWithTheProject) {
  const std::string project = m_dir.file("ring.zcf");
  // The project file only has to exist, so that its path can be checked as the attachment.
  std::ofstream(project) << "[x]\n";
  CProductSupportDlg dlg([&] { return project; });
  ASSERT_TRUE(dlg.Create(CProductSupportDlg::IDD));
  EXPECT_EQ(dlg.GetWindowText(), LoadResString(IDS_PRODUCT_SUPPORT));
  EXPECT_EQ(dlg.GetDlgItemText(1097), LoadResString(IDS_SUPPORT_MAIL_PROMPT));
  Click(dlg.m_storeWeb);
  EXPECT_EQ(m_shell.opened(), std::vector<std::string>{CProductSupportDlg::kStoreWeb});
  EXPECT_TRUE(dlg.m_storeWeb.visited());

  // Support mail with the box ticked carries the project; without, nothing.
  dlg.CheckDlgButton(205, BST_CHECKED);
  // Three mails are sent in this order: support with the box ticked, support with it cleared, then
  // sales. The indices 0 to 2 below follow that order.
  Click(dlg.m_supportMail);
  dlg.CheckDlgButton(205, BST_UNCHECKED);
  Click(dlg.m_supportMail);
  Click(dlg.m_salesMail);
  const auto sent = m_mail.sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].recipient, CProductSupportDlg::kSupportMail);
  EXPECT_EQ(sent[0].subject, "Product Support");
  EXPECT_EQ(sent[0].attachment, project);
  EXPECT_EQ(sent[1].attachment, "");
  EXPECT_EQ(sent[2].recipient, CProductSupportDlg::kSalesMail);
  EXPECT_EQ(sent[2].subject, "Product Support / ZOLVEX Sales");
  EXPECT_EQ(sent[2].attachment, "");
  EXPECT_TRUE(dlg.m_supportMail.visited());  // the dialog answered the link's message
  EXPECT_TRUE(dlg.DestroyWindow());
}

TEST_F(SupportDialogs, TheMonitorsMakerDialogKeepsItsTextsAndNeverAttaches) {
  // With the second argument true, box 205 is hidden. Ticking it anyway still gives a mail without
  // an attachment.
  CProductSupportDlg dlg([] { return std::string("/tmp/x.zcf"); }, true);
  ASSERT_TRUE(dlg.Create(CProductSupportDlg::IDD));
  dlg.ShowWindow(SW_SHOW);
  // The caption is the template's own, not the string the maker's dialog uses.
  EXPECT_EQ(dlg.GetWindowText(), fw::FindDialogTemplate(133)->caption);
  EXPECT_FALSE(dlg.GetDlgItem(205)->IsWindowVisible());
  dlg.CheckDlgButton(205, BST_CHECKED);
  Click(dlg.m_supportMail);
  ASSERT_EQ(m_mail.sent().size(), 1u);
  EXPECT_EQ(m_mail.sent()[0].attachment, "");
  EXPECT_TRUE(dlg.DestroyWindow());
}

TEST_F(SupportDialogs, WithoutACustomisationFileTheResellerDialogShowsTheLanguageStrings) {
  // The customisation file is named but never written, so every text comes from the resources.
  COemSupportDlg dlg(m_dir.path() + "/", m_dir.file("fenwardle.customize"), "ZOLVEX");
  ASSERT_TRUE(dlg.Create(COemSupportDlg::IDD));
  EXPECT_EQ(dlg.m_companyName.GetWindowText(), "ZOLVEX");
  EXPECT_EQ(dlg.m_companyName.font()->logFont().lfWeight, FW_BOLD);
  ASSERT_NE(dlg.m_logo.GetIcon(), nullptr);
  EXPECT_EQ(dlg.m_logo.GetIcon()->image.size(), QSize(300, 75));
  EXPECT_EQ(dlg.m_web.GetWindowText(), LoadResString(IDS_SUPPORT_WEB));
  EXPECT_EQ(dlg.GetDlgItemText(1056), LoadResString(IDS_WEB_SITE));
  EXPECT_EQ(dlg.m_mail.GetWindowText(), LoadResString(IDS_SUPPORT_MAIL));
  EXPECT_EQ(dlg.GetDlgItemText(1049),
            LoadResString(IDS_PHONE) + " " + LoadResString(IDS_SUPPORT_PHONE));
  EXPECT_EQ(dlg.GetDlgItemText(1050),
            LoadResString(IDS_FAX) + " " + LoadResString(IDS_SUPPORT_FAX));
  EXPECT_EQ(dlg.GetDlgItemText(1055), LoadResString(IDS_SUPPORT_ADDRESS));
  // A web address without a scheme opens as one.
  Click(dlg.m_web);
  EXPECT_EQ(m_shell.opened(), std::vector<std::string>{"http://" + LoadResString(IDS_SUPPORT_WEB)});
  Click(dlg.m_mail);
  ASSERT_EQ(m_mail.sent().size(), 1u);
  EXPECT_EQ(m_mail.sent()[0].recipient, LoadResString(IDS_SUPPORT_MAIL));
  EXPECT_TRUE(dlg.DestroyWindow());
}

TEST_F(SupportDialogs, TheCustomisationFileGivesLinksAddressAndLogo) {
  const std::string file = m_dir.file("fenwardle.customize");
  // The file gives a phone number but no fax, and one address line ("mail2") only. So the fax text
  // is empty and the address holds just that line.
  std::ofstream(file)
      << "[Product Support]\r\ncompany name=Ring Partners\r\n"
         "web=https://partner.example.org/help\r\nemail=help@partner.example.org\r\n"
         "phone=555-0100\r\nmail2=Harbour Road 7\r\nlogo=missing.png\r\n";
  COemSupportDlg dlg(m_dir.path() + "/", file, "ZOLVEX");
  ASSERT_TRUE(dlg.Create(COemSupportDlg::IDD));
  dlg.ShowWindow(SW_SHOW);
  EXPECT_EQ(dlg.m_companyName.GetWindowText(), "Ring Partners");
  // The logo entry names a file that is not there, yet the static stays visible.
  EXPECT_EQ(dlg.m_logo.GetIcon(), nullptr);  // an unreadable logo leaves the static empty
  EXPECT_TRUE(dlg.m_logo.IsWindowVisible());
  EXPECT_EQ(dlg.GetDlgItemText(1055), "Harbour Road 7\r\n");  // only the one line
  EXPECT_EQ(dlg.GetDlgItemText(1049), LoadResString(IDS_PHONE) + " 555-0100");
  EXPECT_EQ(dlg.GetDlgItemText(1050), "");
  Click(dlg.m_web);
  EXPECT_EQ(m_shell.opened(), std::vector<std::string>{"https://partner.example.org/help"});
  Click(dlg.m_mail);
  ASSERT_EQ(m_mail.sent().size(), 1u);
  EXPECT_EQ(m_mail.sent()[0].recipient, "help@partner.example.org");
  EXPECT_EQ(m_mail.sent()[0].subject, "Product Support");
  EXPECT_EQ(m_mail.sent()[0].attachment, "");
  EXPECT_TRUE(dlg.DestroyWindow());

  // Empty values hide what they would fill; the labels keep the template's text.
  std::ofstream(file, std::ios::trunc) << "[product support]\nweb=\nemail=\n";
  COemSupportDlg bare(m_dir.path() + "/", file, "ZOLVEX");
  ASSERT_TRUE(bare.Create(COemSupportDlg::IDD));
  bare.ShowWindow(SW_SHOW);
  EXPECT_TRUE(bare.IsWindowVisible());
  EXPECT_FALSE(bare.m_mail.IsWindowVisible());
  EXPECT_FALSE(bare.m_web.IsWindowVisible());
  EXPECT_FALSE(bare.m_logo.IsWindowVisible());
  EXPECT_FALSE(bare.m_companyName.IsWindowVisible());
  const fw::CDialogTemplate* t = fw::FindDialogTemplate(157);
  // Label 1057 is not filled from the file, so it keeps the text of dialog template 157.
  EXPECT_EQ(bare.GetDlgItemText(1057), t->FindItem(1057)->text);
  EXPECT_TRUE(bare.DestroyWindow());
}

// What a reseller wrote shows as written and whole, in every language: the
// "&" of "GmbH & Co. KG" is no mnemonic, a name of two lines keeps both, and
// a long address ends inside the dialog (its tool tip has it whole).
TEST_F(SupportDialogs, AResellersOwnTextsShowWholeInEachLanguage) {
  const std::string file = m_dir.file("fenwardle.customize");
  const std::string web =
      "https://support.ring-partners-industrial-networks.example.org/help/a.html";
  fwtest::InEachLanguage([&](const char*) {
    // The first name fits on one line; the second is long enough to wrap. Both contain "&".
    for (const std::string name : {"Ring Partners GmbH & Co. KG",
                                   "Ring Partners Industrial Networks Engineering and Services, "
                                   "Niederlassung Süd GmbH & Co. KG"}) {
      std::ofstream(file, std::ios::trunc)
          << "[product support]\ncompany name=" << name << "\nweb=" << web << "\n";
      COemSupportDlg dlg(m_dir.path() + "/", file, "ZOLVEX");
      ASSERT_TRUE(dlg.Create(COemSupportDlg::IDD));
      dlg.ShowWindow(SW_SHOW);
      QWidget* company = dlg.m_companyName.widget();
      const QFontMetrics fm(dlg.m_companyName.font()->font());
      const int advance = fm.horizontalAdvance(QString::fromStdString(name));
      // A name wider than the control must get at least two font heights. For example, an advance
      // of 400 in a control 300 wide needs 2 × fm.height().
      EXPECT_GE(company->height(), (advance > company->width() ? 2 : 1) * fm.height());
      // The web label must start below the company name, not overlap it.
      EXPECT_GE(dlg.GetDlgItem(1056)->widget()->y(), company->geometry().bottom());
      const QImage shot = company->grab().toImage();
      // ink ends as the rightmost column with a dark pixel (grey below 96) in the first text line.
      // If "&" were taken as a mnemonic, the text would be one character shorter and ink would
      // fall short of advance − 3.
      int ink = 0;
      for (int x = 0; x < shot.width(); ++x)
        for (int y = 0; y < fm.height(); ++y)
          if (qGray(shot.pixel(x, y)) < 96) ink = x;
      // On one line, the "&" takes its room.
      EXPECT_TRUE(advance > company->width() || ink >= advance - 3) << ink << " of " << advance;
      // Every visible child must lie wholly inside the dialog, so a long address cannot run past
      // its edge.
      for (CWnd* child : dlg.GetChildren())
        EXPECT_TRUE(!child->IsWindowVisible() ||
                    dlg.widget()->rect().contains(child->widget()->geometry()));
    }
  });
}

// By keyboard alone: Tab reaches every link, shown with a focus frame, and
// Space or Enter opens it as a click does; the reseller's address text,
// made without a Tab stop, is passed over.
TEST_F(SupportDialogs, TabReachesEveryLinkAndSpaceOrEnterOpensIt) {
  // Returns the control ID that has focus after each of the count key presses.
  auto walk = [](CDialog& dlg, Qt::Key key, int count) {
    return fwtest::FocusWalk(dlg.widget(), key, {}, count);
  };
  CProductSupportDlg maker([] { return std::string("/tmp/x.zcf"); });
  ASSERT_TRUE(maker.Create(CProductSupportDlg::IDD));
  fwtest::Activate(maker.widget());
  EXPECT_EQ(CWnd::FromHandle(QApplication::focusWidget())->GetDlgCtrlID(), IDOK);
  // Grabbed before the link has focus, so the next grab can show the focus frame as a difference.
  const QImage plain = maker.m_makerWeb.widget()->grab().toImage();
  EXPECT_EQ(walk(maker, Qt::Key_Tab, 1), std::vector<int>{206});
  EXPECT_NE(plain, maker.m_makerWeb.widget()->grab().toImage());  // it shows the focus
  // The cycle wraps after IDOK back to 206, so eight presses end with focus on 207.
  EXPECT_EQ(walk(maker, Qt::Key_Tab, 8),
            (std::vector<int>{207, 208, 204, 205, 209, IDOK, 206, 207}));
  // Focus is on 207 here, and Space opens the store address, as a click would.
  walk(maker, Qt::Key_Space, 1);
  EXPECT_EQ(m_shell.opened(), std::vector<std::string>{CProductSupportDlg::kStoreWeb});
  EXPECT_TRUE(maker.DestroyWindow());

  COemSupportDlg reseller(m_dir.path() + "/", m_dir.file("none.customize"), "ZOLVEX");
  ASSERT_TRUE(reseller.Create(COemSupportDlg::IDD));
  fwtest::Activate(reseller.widget());
  // Address text 1055 never appears in the cycle. After five presses the focus is on 1051.
  EXPECT_EQ(walk(reseller, Qt::Key_Tab, 5), (std::vector<int>{1052, 1051, IDOK, 1052, 1051}));
  walk(reseller, Qt::Key_Return, 1);
  ASSERT_EQ(m_mail.sent().size(), 1u);
  EXPECT_EQ(m_mail.sent()[0].recipient, LoadResString(IDS_SUPPORT_MAIL));
  // Return on the focused mail link sent the mail and did not close the dialog.
  EXPECT_FALSE(reseller.ended());  // Enter was the link's, not OK's
}

// The first argument tells whether a customisation file exists. When it does, the result is the
// reseller dialog whatever the name. Without one, the name decides, and the lower-case "zolvex"
// still gives the maker dialog. An empty name gives the reseller dialog.
TEST(SupportDialogChoice, TheCustomisationFileWinsOverTheMakersName) {
  using fw::SupportDialogKind;
  EXPECT_EQ(fw::ChooseSupportDialog(true, "ZOLVEX"), SupportDialogKind::kReseller);
  EXPECT_EQ(fw::ChooseSupportDialog(false, "zolvex"), SupportDialogKind::kMaker);
  EXPECT_EQ(fw::ChooseSupportDialog(false, "QUORVANTICS CORVELLIANSTEAD CORPORATION"),
            SupportDialogKind::kMaker);
  EXPECT_EQ(fw::ChooseSupportDialog(false, "Ring Partners"), SupportDialogKind::kReseller);
  EXPECT_EQ(fw::ChooseSupportDialog(false, ""), SupportDialogKind::kReseller);
}

}  // namespace
