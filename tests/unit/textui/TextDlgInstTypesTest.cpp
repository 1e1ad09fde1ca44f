/*
 * Plays sessions on the page that chooses an installation type for each product. A test fills the
 * list of products, opens the page over it, queues the answers with type() and runs it. The
 * returned code, the screens, chosenTypes and the customize flag are then compared.
 */
#include "components/InstTypes.h"
#include "textui/ConsoleTestSupport.h"
#include "textui/TextDlgInstTypes.h"

using wiztest::occurrences;

namespace {

// Gives a product one type of each kind. The first, Typical, is the choice the page starts with.
InstTypes::product_t product(const std::string& id, const std::string& name) {
    InstTypes::product_t p;
    p.id = id;
    p.name = name;
    p.types = {{"Typical", "The usual parts", InstTypes::KIND_LIST, {"web"}},
               {"Full", "Everything", InstTypes::KIND_ALL, {}},
               {"Custom", "Choose yourself", InstTypes::KIND_CUSTOM, {}}};
    return p;
}

const std::string LEGEND =
    "\nAvailable actions:\n(F) Go forward\n(B) Go back\n(Q) Cancel installation\n\nSelect an action or a number";
const std::string RETRY = "Type a number or a character of the action from the legend above";

}  // namespace

class TextDlgInstTypesTest : public wiztest::Console {
protected:
    InstTypes types;
};

TEST_F(TextDlgInstTypesTest, OneProductListsItsTypesFromOne) {
    types.products = {product("velmo", "Velmo")};
    TextDlgInstTypes page(&types);
    type("2\nf\n");
    EXPECT_EQ(Dialog::DLG_FORWARD, page.run());
    // This is the first screen, from position 0 on, before any answer took effect. The search
    // after it finds the second one, where the mark has moved to Full.
    const std::string screen = header("Select the installation type for Velmo") +
                               "Installation types for the product:\n\n"
                               " 1. (*) Typical\n       The usual parts\n\n"
                               " 2. ( ) Full\n       Everything\n\n"
                               " 3. ( ) Custom\n       Choose yourself\n\n" +
                               LEGEND + " [F/b/q/1-3]: ";
    EXPECT_EQ(0u, output().find(screen)) << output();
    EXPECT_NE(std::string::npos, output().find(" 1. ( ) Typical\n       The usual parts\n\n 2. (*) Full\n"));
    // Each entry pairs the product's id, not its display name, with the name of the chosen type.
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"velmo", "Full"}}), page.chosenTypes);
    EXPECT_FALSE(page.customize);
}

TEST_F(TextDlgInstTypesTest, SeveralProductsShowTheirChoiceAndSwitch) {
    types.products = {product("velmo", "Velmo"), product("mail", "Mail")};
    TextDlgInstTypes page(&types);
    // Product 2, then its type Full (number 4), then forward.
    type("2\n4\n\n");
    EXPECT_EQ(Dialog::DLG_FORWARD, page.run());
    EXPECT_EQ(0u, output().find(header("Select the installation type") + "Installation types for the product:\n\n"
                                                                         " 1. (*) Velmo (Typical installation)\n"
                                                                         " 2. ( ) Mail (Typical installation)\n"
                                                                         "\nSelect the installation type for Velmo:\n\n"
                                                                         " 3. (*) Typical\n"))
        << output();
    EXPECT_NE(std::string::npos, output().find(" 1. ( ) Velmo (Typical installation)\n"
                                               " 2. (*) Mail (Full installation)\n"));
    // The entries follow the order of the products, and a change for Mail leaves the choice for
    // Velmo as it was.
    EXPECT_EQ("Typical", page.chosenTypes[0].second);
    EXPECT_EQ("Full", page.chosenTypes[1].second);
}

TEST_F(TextDlgInstTypesTest, LettersAndRefusedNumbers) {
    types.products = {product("velmo", "Velmo")};
    TextDlgInstTypes page(&types);
    struct Case {
        const char* answers;
        int result;
        bool customize;
        int retries;
    };
    // The letter l goes forward like n but also sets customize, and p goes back. With rows 1 to 3,
    // the answers 0, 4, -3 and x are refused, which makes 4 retries before F.
    const Case cases[] = {
        {"l\n", Dialog::DLG_FORWARD, true, 0},
        {"n\n", Dialog::DLG_FORWARD, false, 0},
        {"p\n", Dialog::DLG_BACK, false, 0},
        {"q\n", Dialog::DLG_QUIT, false, 0},
        {"0\n4\n-3\nx\nF\n", Dialog::DLG_FORWARD, false, 4},
    };
    // One page serves all cases, so the false expected after the l case also shows that a new run
    // resets customize.
    for (const Case& c : cases) {
        type(c.answers);
        EXPECT_EQ(c.result, page.run()) << c.answers;
        EXPECT_EQ(c.customize, page.customize) << c.answers;
        EXPECT_EQ(c.retries, occurrences(output(), RETRY)) << c.answers;
        // Refused answers repeat the prompt but not the list, so the heading appears once even
        // after four of them.
        EXPECT_EQ(1, occurrences(output(), "Select the installation type for")) << c.answers;
    }
}

TEST_F(TextDlgInstTypesTest, NoProductsLeaveForwardWithoutOutput) {
    TextDlgInstTypes page(&types);
    // With no input queued, a page that asked anything would raise the lost-user error.
    type("");
    EXPECT_EQ(Dialog::DLG_FORWARD, page.run());
    EXPECT_EQ("", output());
}
