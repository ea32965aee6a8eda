// shell/Menu.cpp
#include "shell/Menu.h"

#include <dirent.h>
#include <iconv.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "platform/Lifetime.h"
#include "story/game.h"

// The menus' state, created after the frame loop's event and before the
// sprite table (see platform/Lifetime.h).
int menuType = MENU_INTRO;
Button button[3] LIFETIME(LIFE_MENU);
float menuX = 0, menuY = 0, menuW = 0, menuH = 0;
Text eboxFilename LIFETIME(LIFE_MENU);
bool eboxSelected = false;
// The field's two cells in the interface sheet, unfocused and focused; SaveShow draws the one that
// matches eboxSelected at FIELD_W by FIELD_H.
Point eboxSrcInactive(256, 0);
Point eboxSrcActive(256, 40);
bool returnToGame = false;
float menuAlpha = 0;
std::vector<std::string> listSaves LIFETIME(LIFE_MENU);
std::vector<Text> listSavesText LIFETIME(LIFE_MENU);
int listSaveBegIndex = 0;
int listSaveSelectedIndex = -1;
int fontH = 0;
// Holds this value only until a save or load menu first opens; OpenSlots then sets it to LIST_ROWS
// * fontH, so a row height of 20 gives 120.
int LIST_SAVE_H = 130;
Uint32 timer = 0;

namespace {

const char* const SAVE_DIR = "data/save";
// A full fade from 0 to 255 therefore takes about half a second: 255 / 512 ≈ 0.5 s.
const float FADE_RATE = 512;  // opacity units a second
const Uint32 INTRO_MS = 1000;
const Uint32 CARET_BLINK_MS = 200;
// One less than FIELD_W, so the caret drawn two units past the text still lands inside the field's
// cell.
const int FIELD_MAX_W = 239;  // the widest name the field takes

// The screen layout, in logical units.
const int PAUSE_BUTTON_X = 368, BACK_Y = 144, SAVE_Y = 208, LOAD_Y = 272;
const int PANEL_X = 272, PANEL_Y = 112, PANEL_SIZE = 256;
const int ACTION_X = 272, RETURN_X = 464, BUTTONS_Y = 304;
const int FIELD_X = 280, FIELD_Y = 120, FIELD_W = 240, FIELD_H = 40;
const int LIST_X = 280;
// The list's top on screen: 56 + 112 = 168.
const int LIST_TOP = LIST_SAVE_Y + PANEL_Y;
const int LIST_ROWS = 6;
const int INTRO_X = 100, INTRO_Y = 120;

// Cells of the interface sheet.
const int BUTTON_SIZE = 64;
const Point PAUSE_PANEL_CELL(0, 192);
const int PAUSE_PANEL_W = 100, PAUSE_PANEL_H = 230;
const Point SLOTS_PANEL_CELL(100, 192);

void Reveal(Text& t, const std::string& text) {
    t.SetText(text, false);
    t.SetReady();
}

// A slot is a regular file that opens for reading. Names that begin with
// "." are never slots: ".", "..", and a save that was cut short.
bool IsSlot(const std::string& name) {
    if (name.empty() || name[0] == '.') return false;
    std::string path = std::string(SAVE_DIR) + "/" + name;
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    // Opening the file is the readability test: a regular file that exists but cannot be read is
    // not listed.
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    fclose(f);
    return true;
}

// -- the save and load menus' field and list --

// The byte of a typed character in Windows-1250, the code page of the font
// and of the story's texts. Control characters and characters the code page
// lacks have none: in a file name they would be unreadable bytes.
bool CodePageByte(int code, char* byte) {
    if (code < 32 || code == 127) return false;
    // A converter is opened and closed for each character typed.
    iconv_t toCodePage = iconv_open("WINDOWS-1250", "UTF-32LE");
    if (toCodePage == (iconv_t)-1) return false;
    // Little-endian order to match "UTF-32LE": code 0x105 becomes the bytes 05 01 00 00.
    char utf32[4] = {(char)(code & 0xFF), (char)(code >> 8 & 0xFF), (char)(code >> 16 & 0xFF),
                     (char)(code >> 24 & 0xFF)};
    char* in = utf32;
    // Room for exactly one output byte: a character that converts to nothing or to more than one
    // byte fails, and the result only counts when all four input bytes were used and the one byte
    // was written.
    size_t inLeft = sizeof utf32, outLeft = 1;
    size_t converted = iconv(toCodePage, &in, &inLeft, &byte, &outLeft);
    iconv_close(toCodePage);
    return converted != (size_t)-1 && inLeft == 0 && outLeft == 0;
}

// A character without a byte is refused before it reaches the field.
void TypeInField(int code) {
    char byte;
    if (!CodePageByte(code, &byte)) return;
    std::string kept = eboxFilename.GetText();
    eboxFilename.SetText(kept + byte, false);
    // The width is measured with the new byte already in the field: at 235, a character 8 wide
    // gives 243, which exceeds 239, so the old text comes back and the character is dropped.
    int w = eboxFilename.GetRealBounds().w;
    printf("EBOX FNAME W: %d\n", w);
    if (w > FIELD_MAX_W) eboxFilename.SetText(kept, false);
    eboxFilename.SetReady();
}

void EraseInField() {
    std::string text = eboxFilename.GetText();
    if (text.empty()) return;
    // One byte is one character here, since only single-byte code-page characters are ever typed
    // in.
    text.pop_back();
    Reveal(eboxFilename, text);
}

void ClickList(int x, int y) {
    // Only clicks inside the six-row list rectangle count; its right and bottom edges are outside.
    if (x < LIST_X || x >= LIST_X + LIST_SAVE_W || y < LIST_TOP || y >= LIST_TOP + LIST_SAVE_H) return;
    // The row under the pointer plus the scroll offset: with fontH 20 and two rows scrolled, y 210
    // gives (210 - 168) / 20 + 2 = 4.
    int i = (y - LIST_TOP) / fontH + listSaveBegIndex;
    listSaveSelectedIndex = i;
    // A click below the last slot clears both the selection and the field.
    if (i < (int)listSaves.size()) {
        Reveal(eboxFilename, listSaves[i]);
    } else {
        listSaveSelectedIndex = -1;
        Reveal(eboxFilename, "");
    }
}

void Scroll(int rows) {
    // The list never scrolls above its first row.
    if (rows < 0 && listSaveBegIndex <= 0) return;
    // Scrolling down stops once the last row is visible: with 8 slots and the list starting at row
    // 2, 2 + 6 >= 8 refuses.
    if (rows > 0 && listSaveBegIndex + LIST_ROWS >= (int)listSavesText.size()) return;
    listSaveBegIndex += rows;
    // The rows keep their own screen positions, so scrolling moves every row by whole row heights.
    for (Text& row : listSavesText) row.y -= rows * fontH;
}

void ScrollOrClickList(const Event& e) {
    if (e.type == EVENT_MOUSE_DOWN) ClickList(e.x, e.y);
    if (e.type == EVENT_WHEEL_UP) Scroll(-1);
    if (e.type == EVENT_WHEEL_DOWN) Scroll(1);
}

void ShowList() {
    engine.Blit(LIST_X, LIST_TOP, LIST_SAVE_W, LIST_SAVE_H, (char)240, (char)240, (char)240, (char)255);
    // At most six rows are drawn; fewer when there are fewer slots past the first visible one.
    for (int k = 0; k < LIST_ROWS; k++) {
        int i = listSaveBegIndex + k;
        if (i >= (int)listSavesText.size()) break;
        if (i == listSaveSelectedIndex) {
            Rect r = listSavesText[i].GetRealBounds();
            // The translucent bar goes down before the row's text, so the text is drawn over it.
            engine.Blit(r.x, r.y, LIST_SAVE_W, fontH, 0, 0, 0, 96);
        }
        listSavesText[i].Show();
    }
}

void ShowSlotsPanel() {
    engine.Blit(Button::guiSrf, SLOTS_PANEL_CELL.x, SLOTS_PANEL_CELL.y, PANEL_SIZE, PANEL_SIZE, PANEL_X,
                PANEL_Y, -1, -1);
}

// -- each menu: its input, its frame, its drawing --

void IntroInput(const Event& e) {
    if (e.type == EVENT_MOUSE_DOWN || e.type == EVENT_KEY) SetMenuType(MENU_NONE);
}

void IntroLoop() {
    // The first frame only records the tick; the picture's second starts counting from it.
    if (timer == 0) {
        timer = engine.GetTicks();
    } else if (engine.GetTicks() >= timer + INTRO_MS) {
        SetMenuType(MENU_NONE);
    }
}

// The picture is fetched every frame; each fetch after the first only adds
// a reference to the cached image.
void IntroShow() {
    Surface picture = engine.LoadIMG("pelmor.png");
    engine.Blit(0, 0, 800, 480, 0, 0, 0, (char)255);
    engine.Blit(picture, INTRO_X, INTRO_Y, -1, -1);
}

void PauseInput(const Event& e) {
    // The order matters only for the buttons' own state; PauseLoop reads all three clicks
    // afterwards.
    button[0].Update(e);
    button[2].Update(e);
    button[1].Update(e);
}

void PauseLoop() {
    if (button[0].IsClicked()) SetMenuType(MENU_NONE);
    if (button[1].IsClicked()) SetMenuType(MENU_SAVE);
    if (button[2].IsClicked()) SetMenuType(MENU_LOAD);
}

void PauseShow() {
    engine.Blit(Button::guiSrf, PAUSE_PANEL_CELL.x, PAUSE_PANEL_CELL.y, PAUSE_PANEL_W, PAUSE_PANEL_H,
                (int)menuX, (int)menuY, -1, -1);
    button[0].Show();
    button[2].Show();
    button[1].Show();
}

void SaveInput(const Event& e) {
    button[0].Update(e);
    button[1].Update(e);
    if (e.type == EVENT_KEY && eboxSelected) {
        // A key event carries the typed character in x and a key code in y; a key with no
        // character, such as Backspace, has x 0. Space arrives with x 32 and is typed like any
        // other character.
        if (e.x != 0) {
            TypeInField(e.x);
        } else if (e.y == KEY_BACKSPACE) {
            EraseInField();
        }
    } else if (e.type == EVENT_MOUSE_DOWN) {
        bool onField = FIELD_X <= e.x && e.x < FIELD_X + FIELD_W && FIELD_Y <= e.y && e.y < FIELD_Y + FIELD_H;
        eboxSelected = onField;
        // Focusing the field drops the list's selection; a click on a list row afterwards picks a
        // slot again.
        if (onField) listSaveSelectedIndex = -1;
    }
    ScrollOrClickList(e);
}

// No typing here: the load menu's field is filled only by clicking a row of the list.
void LoadInput(const Event& e) {
    button[0].Update(e);
    button[2].Update(e);
    ScrollOrClickList(e);
}

// The action button's click: the slot is saved or loaded with the field's
// name, and the menu closes on success.
void ActOnSlot(Button& action, bool (*act)(const std::string&)) {
    if (!action.IsClicked()) return;
    std::string name = eboxFilename.GetText();
    // act is GameSave or GameLoad, given the name exactly as typed or picked, an empty one
    // included; a false result keeps the menu open.
    if (act(name)) {
        SetMenuType(MENU_NONE);
    } else {
        printf("ERROR, wrong filename?: %s\n", name.c_str());
    }
}

void SlotsLoop(Button& action, bool (*act)(const std::string&)) {
    if (button[0].IsClicked()) SetMenuType(MENU_PAUSE);
    ActOnSlot(action, act);
}

void SaveShow() {
    ShowSlotsPanel();
    button[0].Show();
    button[1].Show();
    const Point& cell = eboxSelected ? eboxSrcActive : eboxSrcInactive;
    engine.Blit(Button::guiSrf, cell.x, cell.y, FIELD_W, FIELD_H, FIELD_X, FIELD_Y, -1, -1);
    eboxFilename.Show();
    // The caret is shown for the first 200 ms of each 400 ms: tick 1350 gives 6, shown; tick 1450
    // gives 7, hidden.
    if (eboxSelected && engine.GetTicks() / CARET_BLINK_MS % 2 == 0) {
        Rect r = eboxFilename.GetRealBounds();
        // A bar two units wide, two units past the text's end and as tall as the text.
        engine.Blit(r.x + r.w + 2, r.y, 2, r.h, (char)240, (char)240, (char)240, (char)255);
    }
    ShowList();
}

void LoadShow() {
    ShowSlotsPanel();
    button[0].Show();
    button[2].Show();
    eboxFilename.Show();
    ShowList();
}

// Opening the save or load menu: an empty field over a fresh list.
void OpenSlots() {
    eboxFilename.SetText("", false);
    eboxFilename.x = FIELD_X;
    // The text is centred vertically in the field: with a text height of 24, y = 120 + 20 - 12 =
    // 128.
    eboxFilename.y = FIELD_Y + FIELD_H / 2 - eboxFilename.GetRealBounds().h / 2;
    fontH = (int)(Text::fontRects[0].h * eboxFilename.scale);
    LIST_SAVE_H = LIST_ROWS * fontH;
    // fontH and LIST_SAVE_H must be set first, since the rescan spaces the rows fontH apart.
    UpdateSavesList();
}

}  // namespace

bool MenuInit() {
    menuW = PAUSE_PANEL_W;
    menuH = PAUSE_PANEL_H;
    menuX = 350;
    menuY = 125;
    printf("Buttons count: %d\n", 3);
    Button::guiSrf = engine.LoadIMG("hud/menu_all.png");
    // Each button gets three cells from one column of the sheet, 64 units apart.
    button[0].Set(PAUSE_BUTTON_X, BACK_Y, BUTTON_SIZE, BUTTON_SIZE, Point(0, 0), Point(0, 64), Point(0, 128));
    button[1].Set(PAUSE_BUTTON_X, SAVE_Y, BUTTON_SIZE, BUTTON_SIZE, Point(192, 0), Point(192, 64),
                  Point(192, 128));
    button[2].Set(PAUSE_BUTTON_X, LOAD_Y, BUTTON_SIZE, BUTTON_SIZE, Point(128, 0), Point(128, 64),
                  Point(128, 128));
    // The field starts empty at the origin; OpenSlots places it each time a save or load menu
    // opens.
    eboxFilename.Construct(0, 0, 0, 0, "");
    return true;
}

void MenuQuit() { engine.FreeIMG(Button::guiSrf); }

// Closing only starts the fade-out; the menu type becomes MENU_NONE when it
// ends (MenuLoop).
void SetMenuType(MENU_TYPE t) {
    switch (t) {
    case MENU_NONE:
        // Only starts the fade-out and returns before the buttons are reset; MenuLoop switches to
        // MENU_NONE when the fade ends.
        returnToGame = true;
        return;
    case MENU_PAUSE:
        // Opacity restarts from 0 only when the pause menu opens over the game; going back from
        // the save or load menu keeps it as it is.
        if (menuType == MENU_NONE) menuAlpha = 0;
        menuType = MENU_PAUSE;
        returnToGame = false;
        button[0].SetPosition(PAUSE_BUTTON_X, BACK_Y);
        button[1].SetPosition(PAUSE_BUTTON_X, SAVE_Y);
        button[2].SetPosition(PAUSE_BUTTON_X, LOAD_Y);
        break;
    case MENU_SAVE:
        menuType = MENU_SAVE;
        // The save and load menus share one row: the back button on the right, the action button
        // on the left.
        button[0].SetPosition(RETURN_X, BUTTONS_Y);
        button[1].SetPosition(ACTION_X, BUTTONS_Y);
        OpenSlots();
        break;
    case MENU_LOAD:
        menuType = MENU_LOAD;
        button[0].SetPosition(RETURN_X, BUTTONS_Y);
        button[2].SetPosition(ACTION_X, BUTTONS_Y);
        OpenSlots();
        break;
    default:
        break;
    }
    // Reached by every type but MENU_NONE, so no click seen before the switch carries over into
    // the new menu.
    for (Button& b : button) b.Reset();
}

// A menu fading out ignores input: nothing is kept for the game.
void MenuUpdate(const Event& e) {
    if (returnToGame) return;
    switch (menuType) {
    case MENU_INTRO:
        IntroInput(e);
        break;
    case MENU_PAUSE:
        PauseInput(e);
        break;
    case MENU_SAVE:
        SaveInput(e);
        break;
    case MENU_LOAD:
        LoadInput(e);
        break;
    }
}

void MenuLoop() {
    if (returnToGame) {
        // With delta 0.016 the opacity drops by about 8.2 a frame, so a fully shown menu is gone
        // after about 31 frames.
        if (menuAlpha >= 0) menuAlpha -= FADE_RATE * delta;
        if (menuAlpha <= 0) {
            menuAlpha = 0;
            menuType = MENU_NONE;
            // The frame that ends the fade runs none of the menu's own frame logic.
            return;
        }
    } else if (menuAlpha < 255) {
        menuAlpha = std::min(255.0f, menuAlpha + FADE_RATE * delta);
    }
    switch (menuType) {
    case MENU_INTRO:
        IntroLoop();
        break;
    case MENU_PAUSE:
        PauseLoop();
        break;
    case MENU_SAVE:
        // button[1] acts as the save menu's action button and button[2] as the load menu's.
        SlotsLoop(button[1], GameSave);
        break;
    case MENU_LOAD:
        SlotsLoop(button[2], GameLoad);
        break;
    }
}

// Images fade with the menu; filled rectangles and texts keep their own
// colours.
void MenuShow() {
    // Every menu but the intro is drawn over the game, which gets true, as it does in the frame
    // while the Space key hides the rest.
    if (menuType != MENU_INTRO) GameShow(true);
    engine.SetBlitColor(255, 255, 255, (unsigned char)(int)menuAlpha);
    switch (menuType) {
    case MENU_INTRO:
        IntroShow();
        break;
    case MENU_PAUSE:
        PauseShow();
        break;
    case MENU_SAVE:
        SaveShow();
        break;
    case MENU_LOAD:
        LoadShow();
        break;
    }
    // Back to opaque white, so whatever is drawn after the menu is not faded.
    engine.SetBlitColor(255, 255, 255, 255);
}

void UpdateSavesList() {
    listSaves.clear();
    DIR* dir = opendir(SAVE_DIR);
    // A missing or unreadable folder leaves the list empty; only the message tells them apart.
    if (!dir) {
        printf("FAIL: ListDir: Nie udalo sie otworzyc folderu\n");
    } else {
        while (dirent* entry = readdir(dir))
            if (IsSlot(entry->d_name)) listSaves.push_back(entry->d_name);
        closedir(dir);
    }
    printf("Saves:\n");
    for (const std::string& name : listSaves) printf("\t%s\n", name.c_str());
    // Each rescan scrolls back to the top and clears the selection.
    listSaveBegIndex = 0;
    listSaveSelectedIndex = -1;
    listSavesText.clear();
    // Emptied first, then resized, so every row is built fresh by Construct below.
    listSavesText.resize(listSaves.size());
    for (size_t j = 0; j < listSaves.size(); j++) {
        // Rows sit fontH apart from the list's top: with fontH 20, row 3 is at 168 + 60 = 228.
        listSavesText[j].Construct(LIST_X, LIST_TOP + (int)j * fontH, 0, 0, listSaves[j]);
        listSavesText[j].SetReady();
    }
}
