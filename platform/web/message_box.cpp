// Message boxes as a modal <dialog> of the page, awaited while the browser
// runs on.
//
// [X] the core's buttons (MB_OK, MB_OKCANCEL, MB_YESNO, MB_YESNOCANCEL, the
//     default one and Escape's)
// [X] MB_ICONHAND, MB_ICONEXCLAMATION, MB_ICONQUESTION, MB_ICONASTERISK, as a
//     sign beside the text
// [X] keyboard: each button's mnemonic (the underlined letter: Y, N, O, C),
//     Enter for the focused button (the default one at first), Tab between
//     the buttons, Escape for the button that backs out
// [X] the page behind it takes no input until it is answered
// [ ] MB_ABORTRETRYIGNORE, MB_RETRYCANCEL, MB_HELP, the modality and
//     MB_TOPMOST/MB_SETFOREGROUND flags: taken as OK or ignored
//
// Escape answers as in the Linux driver: Cancel where there is one, No in a
// Yes/No box, OK in an OK box. The box's answer is also the user action that
// lets the program ask for fullscreen right after it.
#include <emscripten.h>

#include "platform/web/driver.h"

namespace {

constexpr UINT kIconMask = 0x000000F0;

EM_ASYNC_JS(int, showMessageBox,
            (const char* caption, const char* text, const int* ids, const char* const* labels,
             int count, int escapeIndex, int icon, int defaultIndex), {
    const set = [];
    for (let i = 0; i < count; ++i) {
        set.push([HEAP32[(ids >> 2) + i], UTF8ToString(HEAPU32[(labels >> 2) + i])]);
    }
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

int web_driver::messageBox(WindowRecord*, const char* caption, const char* text, UINT type,
                          const win32_core::BoxButtons& buttons) {
    return showMessageBox(caption, text, buttons.ids, buttons.labels, buttons.count,
                          buttons.escapeIndex, static_cast<int>(type & kIconMask),
                          buttons.defaultIndex);
}
