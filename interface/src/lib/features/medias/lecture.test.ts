import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { boucleEnVigueur, cleFichier, formaterTemps, formaterTempsLong, tempsApresMiseAJour } from './lecture';
import { maintenirLecture } from './maintenir-lecture';

describe('times and loops', () => {
  it.each([
    [3725, '1:02:05', '01:02:05'],
    [65, '1:05', '00:01:05'],
    [59.9, '0:59', '00:00:59'],
    [-1, '0:00', '00:00:00'],
    [Number.NaN, '0:00', '00:00:00'],
    [Infinity, '0:00', '00:00:00'],
  ])('%s s shows %s and %s', (s, court, long) => expect([formaterTemps(s), formaterTempsLong(s)]).toEqual([court, long]));

  it.each([
    ['http://127.0.0.1:4321/medias/clip.webm?v=2', 'clip.webm'],
    ['C:\\videos\\intro.mp4', 'intro.mp4'],
    ['clip.mp4', 'clip.mp4'],
  ])('the file key of %s is %s', (adresse, cle) => expect(cleFichier(adresse)).toBe(cle));

  it('jumps back to A at B, prefers the local points, then the property, then the stored loop', () => {
    const locale = { actif: true, a: 12.5, b: 20 };
    const boucle = boucleEnVigueur(locale, { debut: 1, fin: 2 }, undefined);
    expect(boucle).toEqual({ debut: 12.5, fin: 20 });
    expect([tempsApresMiseAJour(19.9, boucle), tempsApresMiseAJour(20, boucle)]).toEqual([null, 12.5]);
    expect(boucleEnVigueur({ actif: true, a: 3, b: null }, null, { debut: 4, fin: 9 })).toEqual({ debut: 4, fin: 9 });
    expect(boucleEnVigueur({ actif: false, a: 3, b: 5 }, { debut: 1, fin: 2 }, { debut: 4, fin: 9 })).toEqual({ debut: 1, fin: 2 });
    expect(tempsApresMiseAJour(50, null)).toBeNull();
  });
});

// A video element as the keep-alive sees it: play may be refused, pause and end are driven by the test.
class VideoFactice extends EventTarget {
  muted = false;
  defaultMuted = false;
  playsInline = false;
  paused = true;
  ended = false;
  isConnected = true;
  src = 'http://127.0.0.1/medias/x.mkv';
  currentSrc = '';
  error: { code: number; message: string } | null = null;
  refuser = true;
  lectures = 0;
  play(): Promise<void> {
    this.lectures += 1;
    if (this.refuser) return Promise.reject(new Error('NotAllowedError'));
    this.paused = false;
    this.ended = false;
    return Promise.resolve();
  }
}

describe('keep-alive', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it('retries a refused play every second, stops watching once playing, and restarts an ended video', () => {
    const video = new VideoFactice();
    const m = maintenirLecture(video as unknown as HTMLVideoElement, { muted: true });
    expect([video.muted, video.defaultMuted, video.playsInline, video.lectures]).toEqual([true, true, true, 1]);
    video.refuser = false;
    vi.advanceTimersByTime(999);
    expect(video.lectures).toBe(1);
    vi.advanceTimersByTime(1);
    expect([video.lectures, video.paused]).toEqual([2, false]);
    vi.advanceTimersByTime(5000);
    expect(video.lectures).toBe(2);
    // A non-looping video ends (its pause event starts the watchdog): playing again within a second.
    video.paused = true;
    video.ended = true;
    video.dispatchEvent(new Event('pause'));
    vi.advanceTimersByTime(1000);
    expect([video.lectures, video.ended]).toEqual([3, false]);
    m.update(false);
    expect(video.muted).toBe(false);
    m.destroy();
    video.paused = true;
    video.dispatchEvent(new Event('pause'));
    video.dispatchEvent(new Event('canplay'));
    vi.advanceTimersByTime(5000);
    expect(video.lectures).toBe(4);
  });

  it('plays only while in the document, and names the codecs OBS cannot read on an error', () => {
    const avertir = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const video = new VideoFactice();
    video.isConnected = false;
    const m = maintenirLecture(video as unknown as HTMLVideoElement, true);
    expect(video.lectures).toBe(0);
    video.error = { code: 4, message: 'MEDIA_ERR_SRC_NOT_SUPPORTED' };
    video.dispatchEvent(new Event('error'));
    expect(avertir).toHaveBeenCalledWith(
      '[Video] Lecture impossible :',
      'http://127.0.0.1/medias/x.mkv',
      'code=4 MEDIA_ERR_SRC_NOT_SUPPORTED',
      "— le CEF d'OBS ne lit ni les conteneurs .mkv/.avi ni le HEVC ; ré-encoder en mp4 (H.264) ou webm (VP9).",
    );
    m.destroy();
  });
});
