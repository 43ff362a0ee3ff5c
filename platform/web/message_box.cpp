// MessageBoxA as a modal <dialog> of the page, awaited while the browser
// runs on.
//
// [X] MB_OK, MB_OKCANCEL, MB_YESNO, MB_YESNOCANCEL; MB_DEFBUTTON2 and 3
// [X] MB_ICONHAND, MB_ICONEXCLAMATION, MB_ICONQUESTION, MB_ICONASTERISK, as a
//     sign beside the text
// [X] keyboard: each button's mnemonic (the underlined letter: Y, N, O, C),
//     Enter for the focused button (the default one at first), Tab between
//     the buttons, Escape for the button that backs out
// [X] the page behind it takes no input until it is answered
// [ ] MB_ABORTRETRYIGNORE, MB_RETRYCANCEL, MB_HELP, the modality and
//     MB_TOPMOST/MB_SETFOREGROUND flags: taken as OK or ignored
//
// Escape answers as in the Linux layer: Cancel where there is one, No in a
// Yes/No box, OK in an OK box. The box's answer is also the user action that
// lets the program ask for fullscreen right after it.
#include <emscripten.h>

#include "platform/web/layer.h"

namespace {

constexpr UINT kButtonsMask = 0x0000000F;
constexpr UINT kIconMask = 0x000000F0;
constexpr UINT kDefaultButtonMask = 0x00000F00;
constexpr UINT kYesNoCancel = 0x00000003;

EM_ASYNC_JS(int, showMessageBox,
            (const char* caption, const char* text, int buttons, int icon, int defaultIndex), {
    const sets = {
        0: [[1, 'OK']],
        1: [[1, 'OK'], [2, 'Cancel']],
        3: [[6, 'Yes'], [7, 'No'], [2, 'Cancel']],
        4: [[6, 'Yes'], [7, 'No']],
    };
    const set = sets[buttons] || sets[0];
    const escapeIndex = set.length === 1 ? 0 : set.length - 1;
    const signs = {0x10: ['\u26D4', 'error'], 0x20: ['?', 'question'],
                   0x30: ['\u26A0', 'warning'], 0x40: ['i', 'information']};
    const dialog = document.createElement('dialog');
    dialog.className = 'orvanth-message-box';
    const title = document.createElement('div');
    title.className = 'orvanth-message-caption';
    title.textContent = UTF8ToString(caption);
    const body = document.createElement('div');
    body.className = 'orvanth-message-body';
    if (signs[icon]) {
        const sign = document.createElement('span');
        sign.className = 'orvanth-message-icon orvanth-icon-' + signs[icon][1];
        sign.textContent = signs[icon][0];
        sign.setAttribute('aria-hidden', 'true');
        body.appendChild(sign);
    }
    const message = document.createElement('p');
    message.className = 'orvanth-message-text';
    message.textContent = UTF8ToString(text);
    body.appendChild(message);
    const row = document.createElement('div');
    row.className = 'orvanth-message-buttons';
    dialog.append(title, body, row);
    dialog.setAttribute('aria-label', UTF8ToString(caption));

    const previousFocus = document.activeElement;
    const answer = await new Promise((resolve) => {
        const mnemonics = {};
        const elements = set.map(([id, label]) => {
            const button = document.createElement('button');
            button.type = 'button';
            const mnemonic = document.createElement('u');
            mnemonic.textContent = label[0];
            button.append(mnemonic, label.slice(1));
            button.dataset.answer = String(id);
            button.addEventListener('click', () => resolve(id));
            mnemonics[label[0].toLowerCase()] = id;
            row.appendChild(button);
            return button;
        });
        dialog.addEventListener('keydown', (event) => {
            const key = event.key.toLowerCase();
            if (!event.ctrlKey && !event.metaKey && mnemonics[key] !== undefined) {
                event.preventDefault();
                resolve(mnemonics[key]);
            }
        });
        // The browser's Escape on a modal dialog is the backing-out button.
        dialog.addEventListener('cancel', (event) => {
            event.preventDefault();
            resolve(set[escapeIndex][0]);
        });
        document.body.appendChild(dialog);
        dialog.showModal();
        elements[Math.min(defaultIndex, elements.length - 1)].focus();
    });
    dialog.close();
    dialog.remove();
    if (previousFocus && previousFocus.focus && document.contains(previousFocus)) {
        previousFocus.focus({preventScroll: true});
    }
    return answer;
});

}  // namespace

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    if (text == nullptr) text = "";
    if (caption == nullptr) caption = "Error";
    UINT buttons = type & kButtonsMask;
    if (buttons != MB_OKCANCEL && buttons != MB_YESNO && buttons != kYesNoCancel) buttons = MB_OK;
    const int count = buttons == MB_OK ? 1 : buttons == kYesNoCancel ? 3 : 2;
    int defaultIndex = static_cast<int>((type & kDefaultButtonMask) >> 8);
    if (defaultIndex >= count) defaultIndex = 0;
    return showMessageBox(caption, text, static_cast<int>(buttons), static_cast<int>(type & kIconMask),
                          defaultIndex);
}
