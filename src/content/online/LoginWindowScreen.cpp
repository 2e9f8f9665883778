// The login window: the sign-in form (e-mail, password, remember-me; sign in, a new account,
// guest, and the social sign-in once its network is up), the registration step that asks for
// the password again, the signed-in view, and the line that says what happened. Also the
// options screen's account line.
#include "content/menu/MenuLook.h"
#include "content/online/OnlineScreens.h"
#include "content/ui/Icons.h"
#include "content/ui/InputBox.h"
#include "content/ui/UiKit.h"

#include "online/ItemForLoginHolder.h"
#include "online/LoggedInWindowView.h"
#include "online/LoginWindowView.h"
#include "online/MainPlayerListing.h"
#include "online/RankingManager.h"
#include "platform/engine/Core.h"
#include "platform/engine/ui/Ui.h"

namespace content {

using namespace content::ui;
using dv::GameObject;
using dv::Vector2;
using dv::ui::TextAlignment;

namespace {

constexpr Vector2 TOP{0.5f, 1.0f}, CENTER{0.5f, 0.5f}, LEFT{0.0f, 0.5f}, RIGHT{1.0f, 0.5f};
constexpr Vector2 CARD_SIZE{1040.0f, 880.0f};
constexpr Vector2 BUTTON{420.0f, 110.0f};
constexpr float COLUMN = 220.0f;  // the two button columns' centres, left and right of the middle
constexpr float FIELD_WIDTH = 860.0f;

// Hides one object while another is shown: the sign-in buttons give way to registration's.
class HideWhileShown : public dv::Component {
public:
    dv::Ref<GameObject> shown;
    dv::Ref<GameObject> hidden;
    void LateUpdate() override {
        GameObject* s = shown;
        GameObject* h = hidden;
        if (s && h && h->activeSelf() == s->activeSelf()) h->SetActive(!s->activeSelf());
    }
};

// A button of a pair that moves to the middle of its row while its partner is hidden.
class CentreWhenAlone : public dv::Component {
public:
    dv::Ref<GameObject> partner;
    float pairedX = 0.0f;
    void LateUpdate() override {
        GameObject* p = partner;
        auto* box = dv::ui::RectTransform::Of(gameObject());
        const float x = p && p->activeSelf() ? pairedX : 0.0f;
        if (box->anchoredPosition.x != x) box->anchoredPosition.x = x;
    }
};

// A switch's "On" / "Off", whichever way the toggle was set (the view sets it without a notice).
class SwitchStateLabel : public dv::Component {
public:
    dv::Ref<dv::ui::Toggle> toggle;
    dv::Ref<dv::ui::Text> label;
    void LateUpdate() override {
        dv::ui::Toggle* t = toggle;
        dv::ui::Text* l = label;
        if (t && l && l->text() != (t->isOn() ? "On" : "Off")) l->SetText(t->isOn() ? "On" : "Off");
    }
};

// The remember-me switch: a pill that reads On or Off, and its caption.
dv::ui::Toggle* RememberSwitch(dv::Transform* parent, float y) {
    const Icons& icons = Icons::Get();
    auto* row = Box("RememberRow", parent, TOP, {0.0f, y}, {FIELD_WIDTH, 84.0f});
    auto* sw = Box("RememberToggle", row->transform(), LEFT, {0.0f, 0.0f}, {190.0f, 76.0f}, LEFT);
    dv::ui::Image* face = Picture(sw, icons.button, Palette::CARD_LIGHT, true, true);
    auto* toggle = sw->gameObject()->AddComponent<dv::ui::Toggle>();
    toggle->targetGraphic = face;
    dv::ui::Text* state = Label(FillBox("State", sw->transform()), "Off", 38.0f, Palette::WHITE);
    auto* look = sw->gameObject()->AddComponent<ToggleLook>();
    look->toggle = toggle;
    look->face = face;
    look->onColor = Palette::GREEN;
    look->offColor = Palette::CARD_LIGHT;
    auto* follow = sw->gameObject()->AddComponent<SwitchStateLabel>();
    follow->toggle = toggle;
    follow->label = state;
    Label(Box("Caption", row->transform(), LEFT, {214.0f, 0.0f}, {FIELD_WIDTH - 214.0f, 80.0f}, LEFT),
          "Stay signed in on this computer", 36.0f, Palette::WHITE, TextAlignment::MiddleLeft, false);
    return toggle;
}

}  // namespace

LoginWindowView* BuildLoginWindow(dv::Transform* windows, RankingManager& board) {
    const Icons& icons = Icons::Get();
    // The view stays active for the whole scene: its buttons may live on screens that come and go.
    auto* view = GameObject::Create("LoginWindowView")->AddComponent<LoginWindowView>();
    view->onlyFacebook = false;  // no social network on the desktop by default: every way in is offered
    view->InfoRequestParams.GetUserAccountInfo = true;
    view->InfoRequestParams.GetPlayerProfile = true;
    view->InfoRequestParams.ProfileConstraints =
        dv::backend::PlayerProfileViewConstraints{.ShowAvatarUrl = true, .ShowDisplayName = true};

    auto* root = FillBox("LoginWindow", windows);
    Picture(root, nullptr, Palette::BACKDROP, false, true);
    view->loginWindow = root->gameObject();
    auto* card = Box("Card", root->transform(), CENTER, {0.0f, 0.0f}, CARD_SIZE);
    // Opaque: the screen under the backdrop must not show through the form.
    Picture(card, icons.panel, {Palette::CARD.r, Palette::CARD.g, Palette::CARD.b, 1.0f}, true);
    dv::Transform* c = card->transform();
    Label(Box("Title", c, TOP, {0.0f, -34.0f}, {640.0f, 90.0f}), "Online account", 60.0f, Palette::WHITE);
    auto close = MakeButton("CloseLoginButton", c, {1.0f, 1.0f}, {-30.0f, -30.0f}, {190.0f, 80.0f}, Palette::CARD_LIGHT,
                            "Close", nullptr, 36.0f);
    close.box->pivot = {1.0f, 1.0f};
    close.button->onClick.AddListener(view, &LoginWindowView::CloseLoginWindow);
    view->playerIcon = Picture(Box("PlayerIcon", c, {0.0f, 1.0f}, {36.0f, -30.0f}, {84.0f, 84.0f}, {0.0f, 1.0f}),
                               icons.people, Palette::WHITE);

    // The sign-in form.
    auto* panel = FillBox("Panel", c);
    dv::Transform* p = panel->transform();
    view->Panel = panel->gameObject();
    view->Username = MakeInputField("EmailField", p, TOP, {0.0f, -150.0f}, {FIELD_WIDTH, 100.0f}, "E-mail address",
                                    dv::ui::ContentType::EmailAddress);
    view->Password = MakeInputField("PasswordField", p, TOP, {0.0f, -266.0f}, {FIELD_WIDTH, 100.0f}, "Password",
                                    dv::ui::ContentType::Password);
    view->RememberMe = RememberSwitch(p, -376.0f);
    auto* remember = panel->gameObject()->AddComponent<LoggedInWindowView>();
    remember->RememberMe = view->RememberMe;

    auto* actions = FillBox("SignInActions", p);
    dv::Transform* a = actions->transform();
    auto signIn =
        MakeButton("SignInButton", a, TOP, {-COLUMN, -500.0f}, BUTTON, Palette::GREEN, "Sign in", icons.check, 46.0f);
    view->LoginButton = signIn.button;
    auto create = MakeButton("NewAccountButton", a, TOP, {COLUMN, -500.0f}, BUTTON, Palette::BLUE, "New account",
                             icons.star, 38.0f);
    create.button->onClick.AddListener(view, &LoginWindowView::OpenRegisterPanel);
    auto guest = MakeButton("GuestButton", a, TOP, {-COLUMN, -630.0f}, BUTTON, Palette::ORANGE, "Play as guest",
                            icons.people, 38.0f);
    view->PlayAsGuestButton = guest.button;
    auto social = MakeButton("SocialButton", a, TOP, {COLUMN, -630.0f}, BUTTON, Palette::BLUE, "Social account",
                             icons.people, 38.0f);
    social.button->onClick.AddListener(view, &LoginWindowView::AskSocialNetworkSignIn);
    view->LoginWithFacebook = social.button;
    social.box->gameObject()->SetActive(false);
    // Alone (no social network), the guest button takes the middle of its row.
    auto* centre = guest.box->gameObject()->AddComponent<CentreWhenAlone>();
    centre->partner = social.box->gameObject();
    centre->pairedX = -COLUMN;

    // Registration: the password again, in place of the sign-in buttons.
    auto* reg = FillBox("RegisterPanel", p);
    dv::Transform* r = reg->transform();
    view->RegisterPanel = reg->gameObject();
    view->ConfirmPassword = MakeInputField("ConfirmPasswordField", r, TOP, {0.0f, -490.0f}, {FIELD_WIDTH, 100.0f},
                                           "Repeat the password", dv::ui::ContentType::Password);
    auto doRegister = MakeButton("RegisterButton", r, TOP, {-COLUMN, -630.0f}, BUTTON, Palette::GREEN, "Create account",
                                 icons.check, 40.0f);
    view->RegisterButton = doRegister.button;
    auto cancel = MakeButton("CancelRegisterButton", r, TOP, {COLUMN, -630.0f}, BUTTON, Palette::CARD_LIGHT, "Back",
                             icons.arrowLeft, 44.0f);
    view->CancelRegisterButton = cancel.button;
    reg->gameObject()->SetActive(false);
    auto* swap = panel->gameObject()->AddComponent<HideWhileShown>();
    swap->shown = reg->gameObject();
    swap->hidden = actions->gameObject();

    dv::ui::Text* message = Label(Box("LoginMessage", p, TOP, {0.0f, -752.0f}, {960.0f, 96.0f}), "", 36.0f,
                                  Palette::GOLD, TextAlignment::MiddleCenter, false);
    message->richText = false;
    view->messageText = message;

    // Signed in.
    auto* next = FillBox("Next", c);
    dv::Transform* n = next->transform();
    view->Next = next->gameObject();
    Picture(Box("Icon", n, TOP, {0.0f, -160.0f}, {150.0f, 150.0f}), icons.people, Palette::WHITE);
    view->signedInAsText =
        Label(Box("SignedInAs", n, TOP, {0.0f, -330.0f}, {960.0f, 90.0f}), "Not signed in", 50.0f, Palette::WHITE);
    Label(Box("Note", n, TOP, {0.0f, -430.0f}, {900.0f, 110.0f}),
          "Your best score counts on the online leaderboard, and your records are kept with your account.", 36.0f,
          Palette::MUTED, TextAlignment::UpperCenter, false);
    auto done =
        MakeButton("ContinueButton", n, TOP, {-COLUMN, -640.0f}, BUTTON, Palette::GREEN, "Continue", icons.play, 46.0f);
    done.button->onClick.AddListener(view, &LoginWindowView::CloseLoginWindow);
    auto signOut =
        MakeButton("SignOutButton", n, TOP, {COLUMN, -640.0f}, BUTTON, Palette::RED, "Sign out", nullptr, 46.0f);
    signOut.button->onClick.AddListener(view, &LoginWindowView::OnClickLogout);
    next->gameObject()->SetActive(false);

    // The keys: the e-mail field first; Escape / B leave registration, then the window.
    auto* scope = root->gameObject()->AddComponent<dv::ui::FocusScope>();
    scope->defaultSelectable = view->Username.get();
    scope->onBack.AddListener(view, &LoginWindowView::OnLoginWindowBack);
    root->gameObject()->SetActive(false);

    // The leaderboard's parts the view drives.
    view->rankingLogin = board.NotLoggedInWindow;
    view->playerRankWindow = board.mainPlayerListing ? board.mainPlayerListing->gameObject() : nullptr;
    view->loadingRankText = board.loadingState;
    return view;
}

void BuildAccountRow(dv::Transform* parent, Vector2 at, float width) {
    const Icons& icons = Icons::Get();
    auto* row = Box("AccountRow", parent, TOP, at, {width, 110.0f});
    Picture(row, icons.pill, {0.05f, 0.07f, 0.18f, 0.45f}, true);
    Picture(Box("Icon", row->transform(), LEFT, {24.0f, 0.0f}, {76.0f, 76.0f}, LEFT), icons.people, Palette::WHITE);
    // The holder stays active: the login window takes the button from it when its scene starts,
    // while the options are still closed.
    auto* holder = GameObject::Create("ItemForLoginHolder")->AddComponent<ItemForLoginHolder>();
    dv::ui::Text* caption = Label(Box("Caption", row->transform(), LEFT, {126.0f, 0.0f}, {width - 400.0f, 90.0f}, LEFT),
                                  "Not signed in", 36.0f, Palette::WHITE, TextAlignment::MiddleLeft, false);
    caption->richText = false;
    holder->optionsAccountText = caption;
    auto button = MakeButton("AccountButton", row->transform(), RIGHT, {-20.0f, 0.0f}, {230.0f, 90.0f}, Palette::BLUE,
                             LoginWindowView::LOGIN_TEXT, nullptr, 42.0f);
    button.box->pivot = RIGHT;
    holder->optionsLoginWithFacebook = button.button;
    holder->optionsLoginWithFacebookText = button.label;
}

}  // namespace content
