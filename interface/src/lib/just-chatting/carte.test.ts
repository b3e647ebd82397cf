import { flushSync, mount, unmount } from 'svelte';
import { get } from 'svelte/store';
import { afterEach, expect, it, vi } from 'vitest';
import JustChatting from '../cartes/corps/JustChatting.svelte';
import { desactiverJustChatting, justChattingStore } from '../stores/just-chatting';
import { notifications } from '../stores/notifications';
import * as S from '../stores/scenes';

let monte: ReturnType<typeof mount> | null = null;
afterEach(async () => {
  desactiverJustChatting();
  if (monte) await unmount(monte);
  monte = null;
  S.scenesStore.set(S.etatInitial());
  notifications.set([]);
  vi.useRealTimers();
});

it('is refused without a camera or a chat, toggles with one, and keeps an emptied title field empty', () => {
  vi.useFakeTimers();
  S.ajouterWidget('media');
  monte = mount(JustChatting, { target: document.body });
  flushSync();
  const bouton = document.querySelector('.basculer') as HTMLButtonElement;
  expect([bouton.disabled, document.querySelector('.avertissement') !== null]).toEqual([true, true]);
  expect(document.querySelector('.badges')!.textContent).toContain('✗');

  S.ajouterWidget('chat');
  flushSync();
  expect(bouton.disabled).toBe(false);
  bouton.click();
  flushSync();
  expect(get(justChattingStore).justChattingActif).toBe(true);
  expect(get(notifications).map((n) => [n.type, n.duree])).toEqual([['succes', 2000]]);
  bouton.click();
  flushSync();
  expect(get(notifications).map((n) => [n.type, n.duree])).toEqual([['succes', 2000], ['info', 2000]]);

  const titre = document.querySelector('.titre') as HTMLInputElement;
  titre.value = '';
  titre.dispatchEvent(new Event('input', { bubbles: true }));
  flushSync();
  expect([titre.value, get(justChattingStore).titrePersonnalise]).toEqual(['', 'Tessaron']);
});
