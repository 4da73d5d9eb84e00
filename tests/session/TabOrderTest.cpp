// Tab order and object names of the login and operator windows.
#include "TabChain.h"
#include "TestData.h"
#include "session/AddOperatorDialog.h"
#include "session/ChangeOperatorDialog.h"
#include "session/LoginWindow.h"
#include "session/OperatorRightsWindow.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>

using namespace tolvane;

namespace {

template <class W>
std::unique_ptr<QWidget> make()
{
    return std::make_unique<W>();
}

}  // namespace

// Tab walks each window in the order its fields are filled in, and every
// control keeps the name that tests, help pages and automation know it by.
TEST(WindowTabOrder, FollowsTheFieldsOfEachWindow)
{
    test::TestSession t;
    const struct {
        const char* window;
        std::function<std::unique_ptr<QWidget>()> open;
        std::string chain;
    } cases[] = {
        {"fEnter", make<LoginWindow>,
         "cboCZY txtId cmdOk cmdCancel cmdOptions optDo0 optDo1 optDo2 optDo3"},
        {"fSysUser", make<OperatorRightsWindow>,
         "cboSysUser cekTag1 cekTag2 cekTag3 cekTag4 cekTag5 cekTag6 cekTag7 cekTag8 cekTag9 "
         "cekTag10 cekTag11 cmdNewSysUser cmdDel cmdClose"},
        {"sAddUser", make<AddOperatorDialog>, "TxtUser txtPWD txtPWD2 CmdAdd CmdCanCel"},
        {"sCngCZY", make<ChangeOperatorDialog>, "CboCaoYuoYuan TxtId cekLock CmdOk CmdCancle"},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<QWidget> window = c.open();
        EXPECT_EQ(window->objectName().toStdString(), c.window);
        EXPECT_EQ(test::tabChain(*window), c.chain) << c.window;
        ASSERT_NE(window->focusWidget(), nullptr) << c.window;
        EXPECT_EQ(window->focusWidget()->objectName().toStdString(),
                  c.chain.substr(0, c.chain.find(' ')))
            << c.window;
    }
}
