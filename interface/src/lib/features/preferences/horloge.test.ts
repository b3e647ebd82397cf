import { flushSync, mount, unmount } from 'svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../../base/parametres-ui', () => ({
  ouvrirParametres: vi.fn(),
  lireParametre: vi.fn(),
  enregistrerParametre: vi.fn(async () => {}),
}));

const { langueStore } = await import('../../base/textes');
const { formatDateStore } = await import('./store');
const { formaterDate, formaterHeure, intervalleHorloge } = await import('./horloge');
const { default: HorlogeTopbar } = await import('./HorlogeTopbar.svelte');
const { default: ChoixFormatDate } = await import('./ChoixFormatDate.svelte');

// Monday 14 December 2026, 09:05:07.042 local time.
const moment = new Date(2026, 11, 14, 9, 5, 7, 42);

describe('clock texts', () => {
  it.each([
    ['fr-FR', 'compact', '09:05:07', '14/12/2026'],
    ['en-US', 'compact', '09:05:07 AM', '12/14/2026'],
    ['fr-FR', 'normal', '09:05:07', '14/12/2026 09:05'],
    ['fr-FR', 'complet', '09:05:07', 'lundi 14 décembre 2026 à 09:05:07'],
    ['en-US', 'complet', '09:05:07 AM', 'Monday, December 14, 2026 at 09:05:07 AM'],
    ['fr-FR', 'millisecondes', '09:05:07,042', 'lundi 14 décembre 2026 à 09:05:07,042'],
  ] as const)('%s %s: time %j, date %j', (locale, format, heure, date) => {
    expect(formaterHeure(moment, locale, format)).toBe(heure);
    expect(formaterDate(moment, locale, format)).toBe(date);
  });

  it('ticks every 50 ms only in the milliseconds format', () => {
    expect(intervalleHorloge('millisecondes')).toBe(50);
    for (const f of ['compact', 'normal', 'complet'] as const) expect(intervalleHorloge(f)).toBe(1000);
  });
});

describe('HorlogeTopbar', () => {
  let cible: HTMLElement;
  let composant: ReturnType<typeof mount> | undefined;
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(moment);
    langueStore.set('fr');
    formatDateStore.set('compact');
    cible = document.createElement('div');
  });
  afterEach(() => {
    if (composant) unmount(composant);
    composant = undefined;
    vi.useRealTimers();
  });

  it('refreshes every second, or every 50 ms with milliseconds, and follows the language', () => {
    const basculer = vi.fn();
    composant = mount(HorlogeTopbar, { target: cible, props: { panneauOuvert: false, onbasculerPanneau: basculer } });
    flushSync();
    const heure = () => cible.querySelector('.heure')!.textContent;
    expect(heure()).toBe('09:05:07');
    expect(cible.querySelector('.date')!.textContent).toBe('14/12/2026');
    vi.advanceTimersByTime(999);
    flushSync();
    expect(heure()).toBe('09:05:07');
    vi.advanceTimersByTime(1);
    flushSync();
    expect(heure()).toBe('09:05:08');

    formatDateStore.set('millisecondes');
    flushSync();
    vi.advanceTimersByTime(50);
    flushSync();
    expect(heure()).toBe('09:05:08,092');
    formatDateStore.set('compact');
    flushSync();
    vi.advanceTimersByTime(50);
    flushSync();
    expect(heure()).toBe('09:05:08');

    langueStore.set('en');
    flushSync();
    expect(cible.querySelector('.date')!.getAttribute('title')).toBe('Change date format / view calendar');
    (cible.querySelector('.date') as HTMLButtonElement).click();
    expect(basculer).toHaveBeenCalledOnce();
  });

  it('marks the current format and changes it on a click', () => {
    composant = mount(ChoixFormatDate, { target: cible });
    flushSync();
    const boutons = [...cible.querySelectorAll('button')];
    expect(boutons.map((b) => b.textContent)).toEqual(['Date', 'Date + Heure', 'Complet', 'Précis (ms)']);
    expect(boutons.map((b) => b.classList.contains('active'))).toEqual([true, false, false, false]);
    boutons[3].click();
    flushSync();
    expect(boutons.map((b) => b.classList.contains('active'))).toEqual([false, false, false, true]);
  });
});
