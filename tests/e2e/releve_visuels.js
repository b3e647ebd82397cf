// What a page of the program shows of its short-lived visuals, recorded in the page as it happens: a
// transition lasts a few seconds and the mascot sets its load down for 650 ms, so a look from outside
// (a driver's round trip, a script's poll) taken on a loaded machine falls beside them. Loaded before the
// page's own scripts (Chromium's init script) or into a running page (the driver); read as `window.__vu`:
//   transitions: one entry per overlay element, in order: its id, its exit delay (CSS), when it came and
//     went (page clock, ms), the most transition style sheets at once while it played, how many video
//     elements it had, whether its video played (time past 0) and whether that time ever went back
//     other than after the video's end;
//     `repetitions` is left to the page's socket watch (snapshots with the same id while it plays);
//   mascotte: the trigger id, the phases in order, whether the box showed while it set down, its pictures
//     loaded and failed, and whether its layer has gone.
(() => {
  if (window.__vu) return;
  const vu = (window.__vu = {
    transitions: [],
    mascotte: { declencheur: null, phases: [], boite: false, images: 0, erreursImages: 0, partie: false },
  });
  const suivreVideo = (video, t) => {
    let dernier = 0;
    // A video shorter than its cut ends and the player starts it again: that return to 0 is no restart.
    video.addEventListener('ended', () => {
      dernier = 0;
    });
    video.addEventListener('timeupdate', () => {
      if (video.currentTime < dernier) t.recul = true;
      dernier = video.currentTime;
      if (video.currentTime > 0) t.joue = true;
    });
  };
  const noter = () => {
    const maintenant = performance.now();
    const styles = document.querySelectorAll('style[data-transition]').length;
    const presentes = new Set();
    for (const o of document.querySelectorAll('.overlay-transition')) {
      if (o.__vu === undefined) {
        o.__vu = vu.transitions.push({
          id: o.dataset.idAnim,
          delai: '',
          debut: maintenant,
          fin: null,
          styles: 0,
          videos: 0,
          joue: false,
          recul: false,
          repetitions: 0,
        }) - 1;
      }
      const t = vu.transitions[o.__vu];
      presentes.add(t);
      // Its style sheet may come a render after the element.
      if (!t.delai) t.delai = getComputedStyle(o.querySelector('.sortie') ?? o).getPropertyValue('--transition-delai').trim();
      t.styles = Math.max(t.styles, styles);
      for (const video of o.querySelectorAll('video')) {
        if (video.__vu) continue;
        video.__vu = true;
        t.videos += 1;
        suivreVideo(video, t);
      }
    }
    for (const t of vu.transitions) if (t.fin === null && !presentes.has(t)) t.fin = maintenant;

    const m = vu.mascotte;
    const couche = document.querySelector('.overlay-vellimo');
    if (couche && m.declencheur === null) m.declencheur = couche.dataset.triggerId;
    if (!couche && m.declencheur !== null) m.partie = true;
    const phase = document.querySelector('.mascotte-vellimo')?.dataset.phase;
    if (phase && m.phases.at(-1) !== phase) m.phases.push(phase);
    if (phase === 'depositing' && document.querySelector('.boite-livree')) m.boite = true;
  };
  new MutationObserver(noter).observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: ['data-phase'] });
  // Loads and failures do not bubble: caught on their way down.
  document.addEventListener('load', (e) => e.target.classList?.contains('vellimo') && (vu.mascotte.images += 1), true);
  document.addEventListener('error', (e) => e.target.classList?.contains('vellimo') && (vu.mascotte.erreursImages += 1), true);
  noter();
})();
