// Keeps a video playing on stream whatever happens (an autoplay refusal, a stall, a browser source that
// pauses, a non-looping video that ends): restarts it from its events and, while it is stopped, from a
// one-second watchdog that ends as soon as it plays again. An idle player costs no timer.

export type DrapeauMuet = boolean | { muted?: boolean } | null | undefined;

const estMuet = (d: DrapeauMuet) => (typeof d === 'object' && d !== null ? d.muted !== false : d !== false);

export interface Maintien {
  update(muet?: DrapeauMuet): void;
  destroy(): void;
}

export const PERIODE_SURVEILLANCE_MS = 1000;

export function maintenirLecture(video: HTMLVideoElement, muet: DrapeauMuet): Maintien {
  let attache = true;
  let minuterie: ReturnType<typeof setInterval> | null = null;

  const appliquerMuet = (d: DrapeauMuet) => {
    video.muted = estMuet(d);
    video.defaultMuted = estMuet(d);
  };
  const essayer = () => {
    if (!attache || !video.isConnected) return;
    try {
      const promesse = video.play();
      if (promesse && typeof promesse.catch === 'function') promesse.catch(() => {});
    } catch {
      // refused: the watchdog tries again
    }
  };
  const arreterSurveillance = () => {
    if (minuterie !== null) clearInterval(minuterie);
    minuterie = null;
  };
  const surveiller = () => {
    if (!attache || minuterie !== null) return;
    minuterie = setInterval(() => {
      if (video.paused || video.ended) essayer();
      else arreterSurveillance();
    }, PERIODE_SURVEILLANCE_MS);
  };
  const surErreur = () => {
    const e = video.error;
    console.warn(
      '[Video] Lecture impossible :',
      video.currentSrc || video.src,
      e ? `code=${e.code} ${e.message}` : '',
      "— le CEF d'OBS ne lit ni les conteneurs .mkv/.avi ni le HEVC ; ré-encoder en mp4 (H.264) ou webm (VP9).",
    );
  };
  const ecouteurs: [string, () => void][] = [
    ['loadeddata', essayer],
    ['canplay', essayer],
    ['pause', surveiller],
    ['stalled', surveiller],
    ['error', surErreur],
  ];

  appliquerMuet(muet);
  video.playsInline = true;
  for (const [nom, f] of ecouteurs) video.addEventListener(nom, f);
  essayer();
  surveiller();

  return {
    update(nouveau) {
      if (nouveau !== undefined) appliquerMuet(nouveau);
      essayer();
      surveiller();
    },
    destroy() {
      attache = false;
      arreterSurveillance();
      for (const [nom, f] of ecouteurs) video.removeEventListener(nom, f);
    },
  };
}
