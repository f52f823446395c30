// The browser's side of HtmlDialogs: each dialog is an HTML card over the
// canvas (styled by the page), the newest on top. Enter or its confirm
// button answers Yes / OK, Escape, the phone's Back or its cancel button
// No / Cancel; while a dialog is open the game gets no keys. Answers wait in
// a queue until the game takes them (once a frame); the modal question
// answers its promise instead.
mergeInto(LibraryManager.library, {
  $HogDialogs: {
    open: [],  // {element, answer(confirmed)}, the newest last
    done: [],

    // A card with the prompt ("#" breaks the line), an optional field and two buttons.
    show: function(prompt, field, yes, no, answer) {
      const overlay = document.createElement('div');
      overlay.className = 'hog-dialog';
      overlay.setAttribute('role', 'dialog');
      overlay.setAttribute('aria-modal', 'true');
      const card = document.createElement('div');
      card.className = 'hog-card';
      const text = document.createElement('p');
      text.className = 'hog-prompt';
      text.textContent = prompt.split('#').join('\n');
      card.appendChild(text);
      let input = null;
      if (field !== null) {
        input = document.createElement('input');
        input.className = 'hog-field';
        input.type = 'text';
        input.value = field;
        input.maxLength = 64;
        input.autocomplete = 'off';
        input.spellcheck = false;
        input.setAttribute('enterkeyhint', 'done');
        input.setAttribute('aria-label', prompt);
        card.appendChild(input);
      }
      const buttons = document.createElement('div');
      buttons.className = 'hog-buttons';
      const entry = {element: overlay};
      const button = function(label, kind, confirmed) {
        const b = document.createElement('button');
        b.type = 'button';
        b.className = 'hog-button ' + kind;
        b.textContent = label;
        b.addEventListener('click', function() { HogDialogs.finish(entry, confirmed); });
        buttons.appendChild(b);
        return b;
      };
      const confirm = button(yes, 'hog-yes', true);
      button(no, 'hog-no', false);
      card.appendChild(buttons);
      overlay.appendChild(card);
      entry.answer = function(confirmed) { answer(confirmed, input ? input.value : ''); };
      HogDialogs.open.push(entry);
      if (HogDialogs.open.length === 1) document.addEventListener('keydown', HogDialogs.keys, true);
      (document.getElementById('hog-overlays') || document.body).appendChild(overlay);
      (input || confirm).focus();
    },

    finish: function(entry, confirmed) {
      const at = HogDialogs.open.indexOf(entry);
      if (at < 0) return;
      HogDialogs.open.splice(at, 1);
      entry.element.remove();
      if (HogDialogs.open.length === 0) document.removeEventListener('keydown', HogDialogs.keys, true);
      entry.answer(confirmed);
    },

    // Keys belong to the newest dialog while one is open.
    keys: function(event) {
      const top = HogDialogs.open[HogDialogs.open.length - 1];
      if (!top) return;
      event.stopPropagation();
      if (event.key === 'Enter') {
        event.preventDefault();
        HogDialogs.finish(top, true);
      } else if (event.key === 'Escape') {
        event.preventDefault();
        HogDialogs.finish(top, false);
      }
    },

    // The phone's Back: true when it closed a dialog.
    back: function() {
      const top = HogDialogs.open[HogDialogs.open.length - 1];
      if (!top) return false;
      HogDialogs.finish(top, false);
      return true;
    },

    modal: function(question) {
      return new Promise(function(resolve) {
        HogDialogs.show(question, null, 'Yes', 'No', function(confirmed) { resolve(confirmed ? 1 : 0); });
      });
    },
  },
  $HogDialogs__postset: 'Module.hogDialogs = HogDialogs;',

  hog_dialog_open__deps: ['$HogDialogs'],
  hog_dialog_open: function(id, input, promptPtr, textPtr) {
    HogDialogs.show(UTF8ToString(promptPtr), input ? UTF8ToString(textPtr) : null, input ? 'OK' : 'Yes',
                    input ? 'Cancel' : 'No', function(confirmed, text) {
                      HogDialogs.done.push({id: id, confirmed: confirmed, text: text});
                    });
  },

  // The next answer: its text in memory the caller frees, or 0 when none is waiting.
  hog_dialog_take__deps: ['$HogDialogs'],
  hog_dialog_take: function(idPtr, confirmedPtr) {
    const next = HogDialogs.done.shift();
    if (!next) return 0;
    HEAP32[idPtr >> 2] = next.id;
    HEAP32[confirmedPtr >> 2] = next.confirmed ? 1 : 0;
    return allocateUTF8(next.text);
  },
});
