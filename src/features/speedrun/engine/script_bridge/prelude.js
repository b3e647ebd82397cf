// The compatibility layer of auto-splitter scripts: the C# library and LiveSplit classes they call, as
// JavaScript. Evaluated once in the engine's script context, after the native `print` is registered and
// before the other natives: those are named only inside function bodies, behind a test that they exist.
//
// Members added to built-in prototypes are not enumerable, so that a script's own for…in over its vars,
// its state or a list never meets them.

function __definir(cible, nom, valeur, toujours) {
  if (!toujours && nom in cible) return;
  try {
    Object.defineProperty(cible, nom, { value: valeur, writable: true, configurable: true, enumerable: false });
  } catch (e) {}
}

function __accesseur(cible, nom, lire) {
  try {
    Object.defineProperty(cible, nom, { get: lire, configurable: true, enumerable: false });
  } catch (e) {}
}

// What a translated C# foreach walks: a dictionary's Key/Value pairs (taken before the loop, as C#
// forbids changing it meanwhile), any other collection's own elements.
function __elements_parcourus(collection) {
  if (!(collection instanceof Map)) return collection;
  var paires = [];
  collection.forEach(function (valeur, cle) { paires.push({ Key: cle, Value: valeur }); });
  return paires;
}

function __natif(nom) {
  var f = globalThis[nom];
  return typeof f === 'function' ? f : null;
}

// ---------------------------------------------------------------------------------------------------
// Texts, numbers, conversions, encodings, small value types

function __str_or_null(s) {
  return s === null || s === undefined || s.length === 0;
}

function __format(format) {
  var valeurs = Array.prototype.slice.call(arguments, 1);
  return String(format).replace(/\{(\d+)\}/g, function (tout, n) {
    var i = Number(n);
    return i < valeurs.length ? String(valeurs[i]) : '';
  });
}

function __echapper_regexp(texte) {
  return String(texte).replace(/[.*+?^${}()|[\]\\\/]/g, '\\$&');
}

(function () {
  var P = String.prototype;
  __definir(P, 'substr', function (debut, longueur) {
    var s = String(this);
    debut = Number(debut) || 0;
    if (debut < 0) debut = Math.max(0, s.length + debut);
    return longueur === undefined ? s.slice(debut) : s.slice(debut, debut + longueur);
  });
  __definir(P, 'StartsWith', function (prefixe) { return String(this).startsWith(String(prefixe)); });
  __definir(P, 'EndsWith', function (suffixe) { return String(this).endsWith(String(suffixe)); });
  __definir(P, 'Contains', function (partie) { return String(this).indexOf(String(partie)) !== -1; });
  __definir(P, 'Substring', function (debut, longueur) {
    var s = String(this);
    debut = Number(debut) || 0;
    if (debut < 0) debut = 0;
    return longueur === undefined ? s.slice(debut) : s.substr(debut, longueur);
  });
  __definir(P, 'Split', function (separateur) {
    var s = String(this);
    if (separateur === null || separateur === undefined) return [s];
    if (typeof separateur === 'string') return s.split(separateur);
    if (Array.isArray(separateur)) {
      if (separateur.length === 0) return [s];
      return s.split(new RegExp(separateur.map(__echapper_regexp).join('|')));
    }
    return s.split(separateur);
  });
  __definir(P, 'Trim', function () { return String(this).trim(); });
  __definir(P, 'TrimStart', function () { return String(this).replace(/^\s+/, ''); });
  __definir(P, 'TrimEnd', function () { return String(this).replace(/\s+$/, ''); });
  __definir(P, 'ToUpper', function () { return String(this).toUpperCase(); });
  __definir(P, 'ToLower', function () { return String(this).toLowerCase(); });
  __definir(P, 'ToUpperInvariant', function () { return String(this).toUpperCase(); });
  __definir(P, 'ToLowerInvariant', function () { return String(this).toLowerCase(); });
  function bourrage(s, largeur, caractere) {
    var c = caractere === undefined || caractere === null || String(caractere) === '' ? ' ' : String(caractere);
    var manque = (Number(largeur) || 0) - s.length;
    var ajout = '';
    while (ajout.length < manque) ajout += c;
    return ajout.slice(0, Math.max(manque, 0));
  }
  __definir(P, 'PadLeft', function (largeur, caractere) {
    var s = String(this);
    return bourrage(s, largeur, caractere) + s;
  });
  __definir(P, 'PadRight', function (largeur, caractere) {
    var s = String(this);
    return s + bourrage(s, largeur, caractere);
  });
  __definir(P, 'IsNullOrEmpty', function () { return String(this).length === 0; });
  var egal = function (autre) { return String(this) === String(autre); };
  __definir(P, 'equals', egal, true);
  __definir(P, 'Equals', egal, true);
})();

var string = {
  IsNullOrEmpty: function (s) { return __str_or_null(s); },
  IsNullOrWhiteSpace: function (s) { return s === null || s === undefined || String(s).trim().length === 0; },
  Format: __format,
  Join: function (separateur, elements) {
    if (Array.isArray(elements)) return elements.join(separateur);
    return Array.prototype.slice.call(arguments, 1).join(separateur);
  },
  Concat: function () { return Array.prototype.slice.call(arguments).join(''); },
  Compare: function (a, b) { return a < b ? -1 : a > b ? 1 : 0; },
  Contains: function (s, partie) { return s === null || s === undefined ? false : String(s).Contains(partie); },
  StartsWith: function (s, prefixe) { return s === null || s === undefined ? false : String(s).StartsWith(prefixe); },
  EndsWith: function (s, suffixe) { return s === null || s === undefined ? false : String(s).EndsWith(suffixe); },
  Split: function (s, separateur) { return s === null || s === undefined ? [] : String(s).split(separateur); },
  Trim: function (s) { return s === null || s === undefined ? s : String(s).trim(); },
  ToLower: function (s) { return s === null || s === undefined ? s : String(s).toLowerCase(); },
  ToUpper: function (s) { return s === null || s === undefined ? s : String(s).toUpperCase(); },
  Substring: function (s, debut, longueur) {
    if (s === null || s === undefined) return s;
    s = String(s);
    if (longueur === undefined) return s.slice(Math.max(Number(debut) || 0, 0));
    return s.substr(debut, longueur);
  },
  ToInt32: function (s) { return __entier_en_tete(s, 0); },
};

// The decimal integer at the start of a text (after white space and a sign), or `defaut`.
function __entier_en_tete(x, defaut) {
  var n = parseInt(String(x), 10);
  return isNaN(n) ? defaut : n;
}

var Convert = {
  ToInt32: function (x) { return __entier_en_tete(x, 0); },
  ToDouble: function (x) {
    var n = parseFloat(String(x));
    return isNaN(n) ? 0 : n;
  },
  ToBoolean: function (x) { return typeof x === 'string' ? x.toLowerCase() === 'true' : Boolean(x); },
  ToString: function (x) { return String(x); },
  ToByte: function (x) { return __entier_en_tete(x, 0) & 0xff; },
};

(function () {
  var noms = { Ceiling: 'ceil', Floor: 'floor', Max: 'max', Min: 'min', Abs: 'abs', Sqrt: 'sqrt', Round: 'round',
               Pow: 'pow', Sin: 'sin', Cos: 'cos', Tan: 'tan' };
  Object.keys(noms).forEach(function (nom) { __definir(Math, nom, Math[noms[nom]]); });
})();

var Int32 = {
  Parse: function (s) { return parseInt(String(s), 10); },
  TryParse: function (s, porteur) {
    var n = parseInt(String(s), 10);
    if (isNaN(n)) return false;
    if (porteur !== null && typeof porteur === 'object') porteur.val = n;
    return true;
  },
};
var UInt32 = { Parse: function (s) { return __entier_en_tete(s, 0) >>> 0; } };
var Double = { Parse: function (s) { return parseFloat(String(s)); } };
var Single = { Parse: function (s) { return parseFloat(String(s)); } };
__definir(Boolean, 'Parse', function (s) { return s === 'true' || s === 'True'; });
// The C# keywords of the same types, as scripts write them before Parse.
var int = Int32, uint = UInt32, double = Double, float = Single, bool = { Parse: Boolean.Parse };

// C#'s ToString on values, which the translator keeps: numbers take the hexadecimal formats ("X", "X8").
__definir(Number.prototype, 'ToString', function (format) {
  var n = Number(this);
  var hexa = typeof format === 'string' ? /^([Xx])(\d*)$/.exec(format) : null;
  if (!hexa) return String(n);
  var texte = (n < 0 ? n >>> 0 : Math.trunc(n)).toString(16);
  if (hexa[1] === 'X') texte = texte.toUpperCase();
  while (texte.length < Number(hexa[2] || 0)) texte = '0' + texte;
  return texte;
});
__definir(String.prototype, 'ToString', function () { return String(this); });
__definir(Boolean.prototype, 'ToString', function () { return this.valueOf() ? 'True' : 'False'; });
__definir(Number.prototype, 'equals', function (autre) { return Number(this) === Number(autre); }, true);
__definir(Number.prototype, 'Equals', Number.prototype.equals, true);
__definir(Boolean.prototype, 'equals', function (autre) { return this.valueOf() === Boolean(autre); }, true);
__definir(Boolean.prototype, 'Equals', Boolean.prototype.equals, true);

var Encoding = {
  UTF8: {
    GetString: function (octets) {
      if (!octets || !octets.length) return '';
      var s = '';
      for (var i = 0; i < octets.length; ++i) s += String.fromCharCode(octets[i] & 0xff);
      try {
        return decodeURIComponent(escape(s));
      } catch (e) {
        return s;
      }
    },
    GetBytes: function (texte) {
      var s = String(texte), octets = [];
      for (var i = 0; i < s.length; ++i) {
        var c = s.charCodeAt(i);
        if (c < 0x80) {
          octets.push(c);
        } else if (c < 0x800) {
          octets.push(0xc0 | (c >> 6), 0x80 | (c & 0x3f));
        } else {
          octets.push(0xe0 | (c >> 12), 0x80 | ((c >> 6) & 0x3f), 0x80 | (c & 0x3f));
        }
      }
      return octets;
    },
  },
  ASCII: {
    GetString: function (octets) {
      if (!octets || !octets.length) return '';
      var s = '';
      for (var i = 0; i < octets.length; ++i) s += String.fromCharCode(octets[i] & 0x7f);
      return s;
    },
  },
};

// Base64 decoding to a text of one character per byte, as the browser's atob gives it.
if (typeof globalThis.atob !== 'function') {
  globalThis.atob = function (texte) {
    var alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
    var s = String(texte).replace(/[\t\n\f\r ]/g, '').replace(/=+$/, '');
    if (s.length % 4 === 1 || /[^A-Za-z0-9+\/]/.test(s)) throw new Error('atob: texte Base64 invalide');
    var sortie = '', tampon = 0, bits = 0;
    for (var i = 0; i < s.length; ++i) {
      tampon = (tampon << 6) | alphabet.indexOf(s.charAt(i));
      bits += 6;
      if (bits >= 8) {
        bits -= 8;
        sortie += String.fromCharCode((tampon >> bits) & 0xff);
      }
    }
    return sortie;
  };
}

function Vector3f(x, y, z) {
  this.X = x || 0;
  this.Y = y || 0;
  this.Z = z || 0;
}
Vector3f.prototype.Distance = function (autre) {
  var dx = this.X - autre.X, dy = this.Y - autre.Y, dz = this.Z - autre.Z;
  return Math.sqrt(dx * dx + dy * dy + dz * dz);
};
Vector3f.prototype.DistanceXY = function (autre) {
  var dx = this.X - autre.X, dy = this.Y - autre.Y;
  return Math.sqrt(dx * dx + dy * dy);
};
Vector3f.prototype.toString = function () { return this.X + ' ' + this.Y + ' ' + this.Z; };

function ExpandoObject() { return {}; }

// Scripts throw these to have init tried again, with a message for the log.
function __classe_exception(nom) {
  function Classe(message) {
    var erreur = new Error(message === undefined ? nom : String(message));
    Object.setPrototypeOf(erreur, Classe.prototype);
    return erreur;
  }
  Classe.prototype = Object.create(Error.prototype);
  Classe.prototype.constructor = Classe;
  Classe.prototype.name = nom;
  return Classe;
}
var Exception = __classe_exception('Exception');
var NullReferenceException = __classe_exception('NullReferenceException');
var InvalidOperationException = __classe_exception('InvalidOperationException');
var ArgumentException = __classe_exception('ArgumentException');

// ---------------------------------------------------------------------------------------------------
// Memory access objects: every read goes through the runner's `__deref_callback` (null while no game
// is attached) or straight through the natives.

function __semblable_tableau(x) {
  return x !== null && typeof x === 'object' && typeof x.length === 'number';
}

function DeepPointer(premier) {
  if (typeof premier === 'number') {
    this.module = null;
    this.base = premier;
    this.offsets = Array.prototype.slice.call(arguments, 1);
    return;
  }
  this.module = premier === '' || premier === null || premier === undefined ? null : premier;
  this.base = arguments[1] || 0;
  if (__semblable_tableau(arguments[2])) {
    this.offsets = Array.prototype.slice.call(arguments[2]);
  } else {
    // C# writes the offsets after the base as separate numbers.
    this.offsets = Array.prototype.slice.call(arguments, 2).filter(function (o) { return typeof o === 'number'; });
  }
}
DeepPointer.prototype.__lire = function (type, jeu, extra, defaut) {
  var lire = globalThis.__deref_callback;
  if (typeof lire !== 'function') return defaut;
  return extra === undefined ? lire(this.module, this.base, this.offsets, type, jeu)
                             : lire(this.module, this.base, this.offsets, type, jeu, extra);
};
DeepPointer.prototype.Deref = function (jeu, defaut) {
  return this.__lire('int', jeu, undefined, defaut !== undefined ? defaut : 0);
};
DeepPointer.prototype.DerefInt = function (jeu) { return this.__lire('int', jeu, undefined, 0); };
DeepPointer.prototype.DerefFloat = function (jeu) { return this.__lire('float', jeu, undefined, 0); };
DeepPointer.prototype.DerefString = function (jeu, maximum) { return this.__lire('string', jeu, maximum || 256, ''); };
DeepPointer.prototype.DerefBytes = function (jeu, nombre) { return this.__lire('bytes', jeu, nombre, []); };

function __mettre_a_jour_watcher(w, type, extra, jeu) {
  w.Changed = false;
  if (!w.Enabled) return false;
  var lire = globalThis.__deref_callback, valeur = null;
  if (typeof lire === 'function') {
    if (w.Pointer instanceof DeepPointer) {
      valeur = lire(w.Pointer.module, w.Pointer.base, w.Pointer.offsets, type, jeu, extra);
    } else if (typeof w.Pointer === 'number') {
      valeur = lire(null, w.Pointer, [], type, jeu, extra);
    }
  }
  if (valeur !== null && valeur !== undefined) {
    w.Old = w.Current;
    w.Current = valeur;
  }
  if (!w.__premiere_faite) {
    w.__premiere_faite = true;
    return false;
  }
  if (w.Current !== w.Old) {
    w.Changed = true;
    return true;
  }
  return false;
}

function __remettre_watcher(w) {
  w.Current = null;
  w.Old = null;
  w.Changed = false;
  w.__premiere_faite = false;
}

function __initialiser_watcher(w, pointeur, champ, valeur) {
  w.Pointer = pointeur;
  w[champ] = valeur;
  w.Name = '';
  w.Enabled = true;
  w.Current = null;
  w.Old = null;
  w.Changed = false;
  __definir(w, '__premiere_faite', false, true);
}

function MemoryWatcher(pointeur, type) {
  __initialiser_watcher(this, pointeur, 'Type', type || 'int');
}
MemoryWatcher.prototype.Update = function (jeu) { return __mettre_a_jour_watcher(this, this.Type, undefined, jeu); };
MemoryWatcher.prototype.Reset = function () { __remettre_watcher(this); };

function StringWatcher(pointeur, maximum) {
  __initialiser_watcher(this, pointeur, 'MaxBytes', maximum || 256);
}
StringWatcher.prototype.Update = function (jeu) { return __mettre_a_jour_watcher(this, 'string', this.MaxBytes, jeu); };
StringWatcher.prototype.Reset = function () { __remettre_watcher(this); };

function MemoryWatcherList() {
  __definir(this, '__watchers', [], true);
  __definir(this, '__noms', {}, true);
}
(function () {
  var P = MemoryWatcherList.prototype;
  __definir(P, 'Add', function (w) {
    this.__watchers.push(w);
    var nom = w ? w.Name : undefined;
    if (typeof nom === 'string' && nom !== '') {
      this.__noms[nom] = this.__watchers.length - 1;
      // A name that is one of the list's own members stays reachable through getByName only.
      if (!(nom in P)) {
        Object.defineProperty(this, nom, { value: w, writable: true, configurable: true, enumerable: true });
      }
    }
  });
  __definir(P, 'getByName', function (nom) {
    var i = this.__noms[nom];
    return typeof i === 'number' && Object.prototype.hasOwnProperty.call(this.__noms, nom) ? this.__watchers[i] : undefined;
  });
  __definir(P, 'AddRange', function (autre) {
    if (!autre) return;
    var elements = autre instanceof MemoryWatcherList ? autre.__watchers.slice() : autre;
    for (var i = 0; i < elements.length; ++i) this.Add(elements[i]);
  });
  var vider = function () {
    for (var nom in this.__noms) {
      if (Object.prototype.hasOwnProperty.call(this.__noms, nom) && Object.prototype.hasOwnProperty.call(this, nom)) {
        delete this[nom];
      }
    }
    this.__watchers.length = 0;
    this.__noms = {};
  };
  __definir(P, 'Clear', vider);
  __definir(P, 'clear', vider);
  __definir(P, 'UpdateAll', function (jeu) {
    for (var i = 0; i < this.__watchers.length; ++i) this.__watchers[i].Update(jeu);
  });
  __definir(P, 'ResetAll', function () {
    for (var i = 0; i < this.__watchers.length; ++i) this.__watchers[i].Reset();
  });
  __accesseur(P, 'Count', function () { return this.__watchers.length; });
  __accesseur(P, 'length', function () { return this.__watchers.length; });
  __definir(P, Symbol.iterator, function () { return this.__watchers[Symbol.iterator](); });
})();

function SigScanTarget() {
  this.Signatures = [];
  this.OnFound = null;
  // C# builds a target with its first signature: an offset, then the pattern's texts.
  if (arguments.length > 0) this.AddSignature.apply(this, arguments);
}
SigScanTarget.prototype.AddSignature = function () {
  var parties = Array.prototype.slice.call(arguments), offset = 0;
  if (typeof parties[0] === 'number') offset = parties.shift();
  var texte = parties.join('').replace(/\s+/g, '');
  var motif = [], masque = [];
  for (var i = 0; i + 1 < texte.length; i += 2) {
    var paire = texte.substr(i, 2);
    if (paire.indexOf('?') !== -1) {
      motif.push(0);
      masque.push(true);
    } else {
      motif.push(parseInt(paire, 16) || 0);
      masque.push(false);
    }
  }
  this.Signatures.push({ Pattern: motif, Mask: masque, Offset: offset });
};

function SignatureScanner(jeu, adresse, taille) {
  this.Game = jeu;
  this.Address = adresse;
  this.Size = taille;
}
SignatureScanner.prototype.Scan = function (cible) {
  var scanner = __natif('__natif_sigscan');
  if (!scanner) return 0;
  return scanner(this.Game, this.Address, this.Size, cible ? cible.Signatures : []);
};

function __zeros(n) {
  var z = [];
  for (var i = 0; i < (Number(n) || 0); ++i) z.push(0);
  return z;
}

function __mem_read_bytes(adresse, nombre) {
  var lire = __natif('__natif_deref');
  if (!lire) return __zeros(nombre);
  var base = 0, offsets = [], module = null;
  if (typeof adresse === 'number') {
    base = adresse;
  } else if (adresse !== null && adresse !== undefined) {
    if (adresse.base) base = adresse.base;
    if (adresse.offsets) offsets = adresse.offsets;
    if (adresse.module) module = adresse.module;
  }
  var r = lire(module, base, offsets, 'bytes', nombre);
  return r ? r : __zeros(nombre);
}

// ---------------------------------------------------------------------------------------------------
// Collections and queries

(function () {
  var A = Array.prototype;
  var aucun = 'Sequence contains no elements', aucunCorrespondant = 'Sequence contains no matching element';
  __definir(A, 'FirstOrDefault', function (predicat) {
    if (!predicat) return this.length > 0 ? this[0] : null;
    for (var i = 0; i < this.length; ++i) if (predicat(this[i])) return this[i];
    return null;
  });
  __definir(A, 'First', function (predicat) {
    if (!predicat) {
      if (this.length === 0) throw new Error(aucun);
      return this[0];
    }
    for (var i = 0; i < this.length; ++i) if (predicat(this[i])) return this[i];
    throw new Error(aucunCorrespondant);
  });
  __definir(A, 'LastOrDefault', function (predicat) {
    if (!predicat) return this.length > 0 ? this[this.length - 1] : null;
    for (var i = this.length - 1; i >= 0; --i) if (predicat(this[i])) return this[i];
    return null;
  });
  __definir(A, 'Last', function (predicat) {
    if (!predicat) {
      if (this.length === 0) throw new Error(aucun);
      return this[this.length - 1];
    }
    for (var i = this.length - 1; i >= 0; --i) if (predicat(this[i])) return this[i];
    throw new Error(aucunCorrespondant);
  });
  __definir(A, 'Single', function (predicat) {
    var trouves = predicat ? this.filter(function (x) { return predicat(x); }) : this;
    if (trouves.length !== 1) throw new Error('Sequence contains 0 or more than 1 element');
    return trouves[0];
  });
  __definir(A, 'SingleOrDefault', function (predicat) {
    var trouves = predicat ? this.filter(function (x) { return predicat(x); }) : this;
    return trouves.length === 1 ? trouves[0] : null;
  });
  __definir(A, 'Where', function (predicat) { return this.filter(predicat); });
  __definir(A, 'Select', function (projection) { return this.map(projection); });
  __definir(A, 'Any', function (predicat) { return predicat ? this.some(predicat) : this.length > 0; });
  __definir(A, 'All', function (predicat) { return this.every(predicat); });
  __definir(A, 'Count', function (predicat) {
    if (!predicat) return this.length;
    var n = 0;
    for (var i = 0; i < this.length; ++i) if (predicat(this[i])) ++n;
    return n;
  });
  __definir(A, 'Contains', function (element) { return this.indexOf(element) !== -1; });
  function trier(tableau, cle, sens) {
    cle = cle || function (x) { return x; };
    return tableau.slice().sort(function (a, b) {
      var ka = cle(a), kb = cle(b);
      return ka < kb ? -sens : kb < ka ? sens : 0;
    });
  }
  __definir(A, 'OrderBy', function (cle) { return trier(this, cle, 1); });
  __definir(A, 'OrderByDescending', function (cle) { return trier(this, cle, -1); });
  __definir(A, 'Distinct', function () {
    var vus = new Set(), resultat = [];
    for (var i = 0; i < this.length; ++i) {
      var texte;
      try {
        texte = JSON.stringify(this[i]);
      } catch (e) {
        texte = undefined;
      }
      if (texte === undefined) {
        resultat.push(this[i]);
        continue;
      }
      if (vus.has(texte)) continue;
      vus.add(texte);
      resultat.push(this[i]);
    }
    return resultat;
  });
  __definir(A, 'ElementAt', function (i) { return this[i]; });
  __definir(A, 'ElementAtOrDefault', function (i) { return i >= 0 && i < this.length ? this[i] : null; });
  __definir(A, 'Skip', function (n) { return this.slice(n); });
  __definir(A, 'Take', function (n) { return this.slice(0, n); });
  __definir(A, 'ToArray', function () { return this.slice(); });
  __definir(A, 'ToList', function () { return this.slice(); });
  __definir(A, 'Concat', function (autre) { return this.concat(autre); });
  __definir(A, 'Reverse', function () { return this.slice().reverse(); });
  __definir(A, 'AddRange', function (autre) {
    if (autre) for (var i = 0; i < autre.length; ++i) this.push(autre[i]);
    return this;
  });
  __definir(A, 'Add', function (element) { this.push(element); });
  __definir(A, 'clear', function () { this.length = 0; });
  __definir(A, 'Clear', function () { this.length = 0; });
})();

function List(source) {
  var liste;
  if (!source) liste = [];
  else if (Array.isArray(source)) liste = source.slice();
  else if (typeof source[Symbol.iterator] === 'function') liste = Array.from(source);
  else if (typeof source.length === 'number') liste = Array.prototype.slice.call(source);
  else liste = [];
  __definir(liste, 'Add', function (element) { liste.push(element); }, true);
  __definir(liste, 'AddRange', function (autre) {
    if (autre) for (var i = 0; i < autre.length; ++i) liste.push(autre[i]);
  }, true);
  __definir(liste, 'Remove', function (element) {
    var i = liste.indexOf(element);
    if (i === -1) return false;
    liste.splice(i, 1);
    return true;
  }, true);
  __definir(liste, 'RemoveAt', function (i) { liste.splice(i, 1); }, true);
  __definir(liste, 'Clear', function () { liste.length = 0; }, true);
  __definir(liste, 'Contains', function (element) { return liste.indexOf(element) !== -1; }, true);
  __definir(liste, 'IndexOf', function (element) { return liste.indexOf(element); }, true);
  __definir(liste, 'Insert', function (i, element) { liste.splice(i, 0, element); }, true);
  __definir(liste, 'ToArray', function () { return liste.slice(); }, true);
  __accesseur(liste, 'Count', function () { return liste.length; });
  return liste;
}

(function () {
  var M = Map.prototype;
  var poser = M.set;
  __definir(M, 'set', function (cle, valeur) {
    poser.call(this, cle, valeur);
    // The indexer form of translated code reads the key as a property. A key named like a member of
    // Map is not mirrored: it would hide the member on that Map.
    var nom = String(cle);
    if (!(nom in M)) {
      try {
        Object.defineProperty(this, nom, { value: valeur, writable: true, configurable: true, enumerable: true });
      } catch (e) {}
    }
    return this;
  }, true);
  __definir(M, 'Add', function (cle, valeur) { this.set(cle, valeur); }, true);
  __definir(M, 'ContainsKey', function (cle) { return this.has(cle); }, true);
  __definir(M, 'Contains', function (cle) { return this.has(cle); });
  __definir(M, 'Remove', function (cle) { return this.delete(cle); });
  __definir(M, 'Clear', function () { this.clear(); }, true);
  __definir(M, 'TryGetValue', function (cle, porteur) {
    if (!this.has(cle)) return false;
    if (porteur !== null && typeof porteur === 'object') porteur.val = this.get(cle);
    return true;
  }, true);

  __accesseur(M, 'Keys', function () { return Array.from(this.keys()); });
  __accesseur(M, 'Values', function () { return Array.from(this.values()); });
  // Translated code reads C#'s Count as length.
  __accesseur(M, 'length', function () { return this.size; });
  __accesseur(Set.prototype, 'length', function () { return this.size; });

  var S = Set.prototype;
  __definir(S, 'Add', function (element) { this.add(element); });
  __definir(S, 'Contains', function (element) { return this.has(element); });
  __definir(S, 'Remove', function (element) { return this.delete(element); });
  __definir(S, 'Clear', function () { this.clear(); });
  function valeurs(autre) {
    return typeof autre.values === 'function' ? Array.from(autre.values()) : Array.from(autre);
  }
  __definir(S, 'UnionWith', function (autre) {
    if (!autre) return;
    var ensemble = this;
    valeurs(autre).forEach(function (v) { ensemble.add(v); });
  }, true);
  __definir(S, 'ExceptWith', function (autre) {
    if (!autre) return;
    var ensemble = this;
    valeurs(autre).forEach(function (v) { ensemble.delete(v); });
  }, true);
  __definir(S, 'IntersectWith', function (autre) {
    if (!autre) return;
    var ensemble = this;
    Array.from(this.values()).forEach(function (v) { if (!autre.has(v)) ensemble.delete(v); });
  }, true);
})();

function Dictionary() {
  var dictionnaire = new Map();
  __definir(dictionnaire, 'ContainsKey', function (cle) { return dictionnaire.has(cle); }, true);
  __definir(dictionnaire, 'Add', function (cle, valeur) { dictionnaire.set(cle, valeur); }, true);
  __definir(dictionnaire, 'Remove', function (cle) { return dictionnaire.delete(cle); }, true);
  return dictionnaire;
}

function HashSet(source) {
  var ensemble = source && typeof source[Symbol.iterator] === 'function' ? new Set(source) : new Set();
  __definir(ensemble, 'Add', function (element) {
    if (ensemble.has(element)) return false;
    ensemble.add(element);
    return true;
  }, true);
  __definir(ensemble, 'Contains', function (element) { return ensemble.has(element); }, true);
  __definir(ensemble, 'Remove', function (element) { return ensemble.delete(element); }, true);
  return ensemble;
}

// ---------------------------------------------------------------------------------------------------
// Time, console, environment, files and paths

var Console = { WriteLine: print, Write: print };

var Debug = {
  WriteLine: print,
  Assert: function (condition, message) {
    if (!condition) print('Assert failed: ' + (message === undefined ? '' : message));
  },
};

function TimeSpan(secondes) {
  this.TotalSeconds = secondes || 0;
}
TimeSpan.FromSeconds = function (s) { return new TimeSpan(s); };
TimeSpan.FromMilliseconds = function (ms) { return new TimeSpan(ms / 1000); };
TimeSpan.prototype.TotalMilliseconds = function () { return this.TotalSeconds * 1000; };
// A gameTime block answers a time span, often a sum of them: the engine reads its answer as a number of
// seconds, and a sum of spans is one.
TimeSpan.prototype.toJSON = function () { return this.TotalSeconds; };
TimeSpan.prototype.valueOf = function () { return this.TotalSeconds; };
TimeSpan.Zero = new TimeSpan(0);

function Stopwatch() {
  this.__debut = 0;
  this.__en_marche = false;
  this.__cumul = 0;
}
Stopwatch.StartNew = function () {
  var chrono = new Stopwatch();
  chrono.Start();
  return chrono;
};
Stopwatch.prototype.Start = function () {
  this.__debut = Date.now();
  this.__en_marche = true;
};
Stopwatch.prototype.Stop = function () {
  if (!this.__en_marche) return;
  this.__cumul += Date.now() - this.__debut;
  this.__en_marche = false;
};
Stopwatch.prototype.Reset = function () {
  this.__cumul = 0;
  this.__en_marche = false;
};
Stopwatch.prototype.ElapsedMilliseconds = function () {
  return this.__cumul + (this.__en_marche ? Date.now() - this.__debut : 0);
};

(function () {
  var D = Date.prototype;
  function deux(n) { return (n < 10 ? '0' : '') + n; }
  __definir(D, 'equals', function (autre) {
    return autre instanceof Date ? this.getTime() === autre.getTime() : this.getTime() === autre;
  }, true);
  __definir(D, 'addMilliseconds', function (n) { return new Date(this.getTime() + n); }, true);
  __definir(D, 'addSeconds', function (n) { return new Date(this.getTime() + n * 1000); }, true);
  __definir(D, 'addMinutes', function (n) { return new Date(this.getTime() + n * 60000); }, true);
  __definir(D, 'addHours', function (n) { return new Date(this.getTime() + n * 3600000); }, true);
  __definir(D, 'toLocaleTimeString', function () {
    return deux(this.getHours()) + ':' + deux(this.getMinutes()) + ':' + deux(this.getSeconds());
  }, true);
  __definir(D, 'toLocaleDateString', function () {
    return this.getFullYear() + '-' + (this.getMonth() + 1) + '-' + this.getDate();
  }, true);
  __accesseur(D, 'Seconds', function () { return this.getSeconds(); });
  __definir(D, 'ToString', function (format) {
    return format === 'T' || format === 't' ? this.toLocaleTimeString() : this.toString();
  }, true);
})();

var Environment = {
  ProcessorCount: 1,
  NewLine: '\n',
  TickCount: Date.now(),
  GetFolderPath: function () {
    var dossier = __natif('__local_appdata');
    return dossier ? dossier() : './appdata';
  },
  SpecialFolder: {
    LocalApplicationData: 'LocalApplicationData',
    ApplicationData: 'ApplicationData',
    CommonApplicationData: 'CommonApplicationData',
  },
};

// A function that calls the native `nom` with its argument, or answers `defaut` when there is none.
function __par_natif(nom, defaut) {
  return function (argument) {
    var f = __natif(nom);
    return f ? f(argument) : defaut;
  };
}

var File = {
  Exists: __par_natif('__natif_file_exists', false),
  ReadAllText: __par_natif('__natif_file_read', ''),
  ReadAllLines: function (chemin) {
    var lire = __natif('__natif_file_read');
    return lire ? lire(chemin).split('\n') : [];
  },
  // Scripts read bytes to load a helper library (below); nothing else reads a binary file here.
  ReadAllBytes: function (chemin) {
    if (__est_assistant_dotnet(chemin)) return new __OctetsAssistant(chemin);
    throw new Error('File.ReadAllBytes : lecture de fichier binaire impossible ici (' + chemin + ')');
  },
};

// LiveSplit's helper libraries ("asl-help", "emu-help", "UnityASL.bin"…) are .NET code that scripts load
// from its Components folder, and .NET code cannot run here. The load goes through, so that the rest of the
// script loads; the script is told which helper it needed, and every use of the helper it got fails with
// that text. The engine reads the first such text in `__asl_assistant_manquant` to tell the streamer.
function __est_assistant_dotnet(chemin) {
  return /(^|[\\\/])Components[\\\/]/i.test(String(chemin)) || /\.(dll|bin)$/i.test(String(chemin));
}
function __OctetsAssistant(chemin) { this.__chemin = String(chemin); }

function __assistant_indisponible(chemin, type) {
  var nom = __nom_fichier(chemin);
  var message = "Ce script a besoin de l'assistant « " + nom + ' »' + (type ? ' (' + type + ')' : '') +
    ", une bibliothèque .NET de LiveSplit (" + chemin + ') que ce programme ne peut pas charger';
  if (typeof globalThis.__asl_assistant_manquant !== 'string') globalThis.__asl_assistant_manquant = message;
  var echouer = function () { throw new Error(message); };
  return new Proxy(function () {}, {
    get: function (cible, cle) {
      // What the engine and JSON.stringify ask of any value are not the script's uses of the helper.
      if (cle === 'toJSON' || typeof cle === 'symbol') return undefined;
      echouer();
    },
    set: echouer, apply: echouer, construct: echouer, has: echouer, deleteProperty: echouer,
  });
}

function __AssemblageAssistant(chemin) { this.__chemin = chemin; }
__AssemblageAssistant.prototype.CreateInstance = function (type) {
  var aide = __assistant_indisponible(this.__chemin, type);
  // asl-help and emu-help make themselves the script's vars.Helper as they are created.
  var vars = globalThis.__asl_vars;
  if (vars && vars.Helper === undefined) vars.Helper = aide;
  return aide;
};
__AssemblageAssistant.prototype.GetType = function (type) { return { __assemblage: this, __type: type }; };

var Assembly = {
  Load: function (octets) {
    return new __AssemblageAssistant(octets instanceof __OctetsAssistant ? octets.__chemin : 'assembly');
  },
  LoadFrom: function (chemin) { return new __AssemblageAssistant(String(chemin)); },
};
var Activator = {
  CreateInstance: function (type) {
    if (type && type.__assemblage) return type.__assemblage.CreateInstance(type.__type);
    throw new Error('Activator.CreateInstance : type inconnu');
  },
};

function __nom_fichier(p) {
  var s = String(p), i = Math.max(s.lastIndexOf('/'), s.lastIndexOf('\\'));
  return i === -1 ? s : s.slice(i + 1);
}

var Path = {
  Combine: function () {
    return Array.prototype.slice.call(arguments).join('/').replace(/\/{2,}/g, '/');
  },
  GetFileName: __nom_fichier,
  GetDirectoryName: function (p) {
    var s = String(p), i = Math.max(s.lastIndexOf('/'), s.lastIndexOf('\\'));
    return i === -1 ? '' : s.slice(0, i);
  },
  GetExtension: function (p) {
    var nom = __nom_fichier(p), i = nom.lastIndexOf('.');
    return i === -1 ? '' : nom.slice(i);
  },
  GetFileNameWithoutExtension: function (p) {
    var nom = __nom_fichier(p), i = nom.lastIndexOf('.');
    return i === -1 ? nom : nom.slice(0, i);
  },
};

// Scripts are untrusted code: nothing defines `__dir_exists`, `__dir_create` or `__file_write`, so no
// folder is seen or made and nothing is written.
var Directory = {
  Exists: __par_natif('__dir_exists', false),
  CreateDirectory: __par_natif('__dir_create', undefined),
};

function __StreamWriterStub(chemin, ajout) {
  this.__chemin = chemin;
  this.__ajout = ajout;
  this.__texte = '';
}
__StreamWriterStub.prototype.WriteLine = function (ligne) { this.__texte += (ligne === undefined ? '' : ligne) + '\n'; };
__StreamWriterStub.prototype.Write = function (texte) { this.__texte += texte === undefined ? '' : texte; };
__StreamWriterStub.prototype.Close = function () {
  var ecrire = __natif('__file_write');
  if (ecrire) ecrire(this.__chemin, this.__texte, this.__ajout);
};
__StreamWriterStub.prototype.Dispose = __StreamWriterStub.prototype.Close;
// Scripts name it without its namespace, which the script's compiler imports for them.
var StreamWriter = __StreamWriterStub;

function MemoryStream(tampon) {
  this.__octets = __semblable_tableau(tampon) ? Array.prototype.slice.call(tampon) : [];
  this.__position = 0;
}
MemoryStream.prototype.Write = function (donnees, offset, nombre) {
  if (!donnees) return;
  var n = nombre ? nombre : donnees.length;
  for (var i = 0; i < n; ++i) this.__octets[this.__position + i] = donnees[offset + i];
  this.__position += n;
};
MemoryStream.prototype.Read = function (tampon, offset, nombre) {
  var n = Math.max(0, Math.min(nombre, this.__octets.length - this.__position));
  for (var i = 0; i < n; ++i) tampon[offset + i] = this.__octets[this.__position + i];
  this.__position += n;
  return n;
};
MemoryStream.prototype.ToArray = function () { return this.__octets.slice(); };
MemoryStream.prototype.Close = function () {};
MemoryStream.prototype.Dispose = function () {};

// ---------------------------------------------------------------------------------------------------
// Settings, timer model, events and interface stand-ins

function __creerSettings(lecteur) {
  var objet = {
    Reader: lecteur || { start: false, split: false, reset: false },
    CurrentDefaultParent: null,
    _vals: {},
  };
  var declarer = function (cle, valeur) {
    objet._vals[cle] = valeur;
    objet[cle] = valeur;
  };
  objet.Add = function (cle, valeur) { declarer(cle, valeur); };
  objet.SetToolTip = function () {};
  objet.ContainsKey = function (cle) { return Object.prototype.hasOwnProperty.call(objet._vals, cle); };
  if (typeof Proxy !== 'function') return objet;
  return new Proxy(objet, {
    get: function (cible, nom) {
      if (nom in cible) return cible[nom];
      if (typeof nom === 'symbol') return undefined;
      var valeur = cible._vals[nom];
      return valeur !== undefined ? valeur : false;
    },
    set: function (cible, nom, valeur) {
      if (nom in cible) cible[nom] = valeur;
      else declarer(nom, valeur);
      return true;
    },
    has: function (cible, nom) {
      return nom in cible || (typeof nom !== 'symbol' && cible._vals[nom] !== undefined);
    },
  });
}

function TimerModel() {
  this.CurrentState = null;
}
['Split', 'UndoSplit', 'SkipSplit', 'Reset', 'Pause'].forEach(function (nom) {
  TimerModel.prototype[nom] = function () {};
});

// Handlers are recorded and never called: the program raises none of these events.
__definir(Object.prototype, '__subscribe', function (gestionnaire) {
  if (!Object.prototype.hasOwnProperty.call(this, '__event_handlers')) __definir(this, '__event_handlers', [], true);
  this.__event_handlers.push(gestionnaire);
}, true);
__definir(Object.prototype, '__unsubscribe', function (gestionnaire) {
  if (!Object.prototype.hasOwnProperty.call(this, '__event_handlers')) return;
  var i = this.__event_handlers.indexOf(gestionnaire);
  if (i !== -1) this.__event_handlers.splice(i, 1);
}, true);

var __WINFORM_EVENTS = ['Click', 'Closed', 'Closing', 'Load', 'Shown', 'FormClosing', 'FormClosed',
  'SelectedIndexChanged', 'TextChanged', 'CheckedChanged', 'KeyPress', 'KeyDown', 'KeyUp', 'MouseClick',
  'MouseDown', 'MouseUp', 'MouseMove', 'Resize', 'Activated', 'Deactivate', 'Enter', 'Leave', 'Validated',
  'Validating'];

function __liste_avec_add() {
  var liste = [];
  __definir(liste, 'Add', function (element) { liste.push(element); }, true);
  return liste;
}

function __winform_stub(objet) {
  objet = objet || this;
  objet.Controls = __liste_avec_add();
  objet.Text = '';
  objet.Size = [0, 0];
  __WINFORM_EVENTS.forEach(function (nom) { objet[nom] = {}; });
  return objet;
}
['AppendText', 'Dispose', 'Close', 'Show', 'Hide'].forEach(function (nom) {
  __winform_stub.prototype[nom] = function () {};
});
__winform_stub.prototype.ShowDialog = function () { return 0; };

function __classe_formulaire(champs) {
  function Classe() {
    __winform_stub(this);
    if (champs) champs(this);
  }
  Classe.prototype = Object.create(__winform_stub.prototype);
  Classe.prototype.constructor = Classe;
  return Classe;
}

var PictureBox = __classe_formulaire(function (o) { o.Image = null; });
var Button = __classe_formulaire();
var Label = __classe_formulaire();
var CheckBox = __classe_formulaire(function (o) { o.Checked = false; });
var ListBox = __classe_formulaire(function (o) {
  o.Items = __liste_avec_add();
  o.SelectedIndex = -1;
});
var ComboBox = __classe_formulaire(function (o) {
  o.Items = __liste_avec_add();
  o.SelectedIndex = -1;
});
var TextBox = __classe_formulaire(function (o) { o.Multiline = false; });
var FolderBrowserDialog = __classe_formulaire(function (o) { o.SelectedPath = ''; });
if (typeof globalThis.Form === 'undefined') globalThis.Form = __classe_formulaire();
var TableLayoutPanel = __classe_formulaire();

function Padding(p) {
  var v = p || 0;
  this.All = v;
  this.Left = v;
  this.Top = v;
  this.Right = v;
  this.Bottom = v;
}
var MessageBox = { Show: function () {} };
function ProcessStartInfo() {
  this.FileName = '';
  this.Arguments = '';
}
// No process is ever started on a script's behalf.
var Process = { Start: function () {} };
function EventLog(source) {
  this.Source = source || '';
  this.EnableRaisingEvents = false;
  this.EntryWritten = {};
}
EventLog.prototype.Close = function () {};
EventLog.prototype.Dispose = function () {};
var Application = { ExecutablePath: './Tessaron.exe' };

// Scripts compare the timer's timing method with these, and offer to switch it: the engine's timer
// carries none, so the comparisons are false and nothing is switched.
var TimingMethod = { RealTime: 0, GameTime: 1 };

var DockStyle = { Fill: 'Fill', Top: 'Top', Bottom: 'Bottom', Left: 'Left', Right: 'Right' };
var PictureBoxSizeMode = { Normal: 0, StretchImage: 1, AutoSize: 2, CenterImage: 3, Zoom: 4 };
var FormBorderStyle = { None: 0, FixedSingle: 1, Fixed3D: 2, FixedDialog: 3, Sizable: 4, FixedToolWindow: 5,
                        SizableToolWindow: 6 };
var MessageBoxButtons = { OK: 0, OKCancel: 1, YesNo: 4, YesNoCancel: 3 };
// What the scripts compare the answer of MessageBox.Show with: it answers nothing, so no choice is made.
var DialogResult = { None: 0, OK: 1, Cancel: 2, Abort: 3, Retry: 4, Ignore: 5, Yes: 6, No: 7 };
var MessageBoxIcon = { None: 0, Information: 1, Warning: 2, Error: 3, Question: 4 };

function __Couleur(a, r, g, b) {
  this.A = a;
  this.R = r;
  this.G = g;
  this.B = b;
}
__Couleur.prototype.ToString = function () {
  function hex(n) { return ((n & 0xff) < 16 ? '0' : '') + (n & 0xff).toString(16); }
  return '#' + hex(this.R) + hex(this.G) + hex(this.B);
};

var System = {
  IO: { File: File, Path: Path, Directory: Directory },
  Text: { Encoding: Encoding },
  Diagnostics: { Debug: Debug, Stopwatch: typeof Stopwatch === 'function' ? Stopwatch : {} },
  Drawing: {
    Point: function (x, y) {
      this.X = x;
      this.Y = y;
    },
    Size: function (largeur, hauteur) {
      this.Width = largeur;
      this.Height = hauteur;
    },
    Color: {
      FromArgb: function () {
        var a = arguments;
        if (a.length >= 4) return new __Couleur(a[0], a[1], a[2], a[3]);
        if (a.length === 3) return new __Couleur(255, a[0], a[1], a[2]);
        var n = Number(a[0]) || 0;
        return new __Couleur(255, (n >> 16) & 0xff, (n >> 8) & 0xff, n & 0xff);
      },
    },
    Font: function (famille, taille) {
      this.FontFamily = famille;
      this.Name = famille;
      this.Size = taille;
    },
    Bitmap: function (flux) { this.Stream = flux; },
    ContentAlignment: { TopLeft: 0x1, TopCenter: 0x2, TopRight: 0x4, MiddleLeft: 0x10, MiddleCenter: 0x20,
                        MiddleRight: 0x40, BottomLeft: 0x100, BottomCenter: 0x200, BottomRight: 0x400 },
    FontStyle: { Regular: 0x0, Bold: 0x1, Italic: 0x2, Underline: 0x4, Strikeout: 0x8 },
  },
  Windows: { Forms: { ScrollBars: { None: 0x0, Horizontal: 0x1, Vertical: 0x2, Both: 0x3 } } },
};

print('[ASL Runtime] API de compatibilité chargée');
globalThis.__asl_api_loaded = true;
