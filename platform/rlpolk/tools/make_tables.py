#!/usr/bin/env python3
"""Writes the decoder library's invented vehicle table (VinTable.inc) and its two
model-name files (data/SPELL.TAB, data/SPELL2ND.2ND) from the lists below.

Every maker has a family code (the four characters SPELL2ND.2ND gives for its make)
and, per world manufacturer identifier, a few model rows keyed by the VIN's fourth and
fifth characters; the first row of an identifier stands for its base model, which a VIN
with an unknown model key gets. Run it from this folder after changing the lists."""

MAKERS = [
    ('1G1', 'CHEV', 'P'), ('2G1', 'CHEV', 'P'), ('3G1', 'CHEV', 'P'), ('KL1', 'CHEV', 'P'),
    ('1GN', 'CHEV', 'P'), ('2GN', 'CHEV', 'P'), ('3GN', 'CHEV', 'P'), ('1GC', 'CHEV', 'T'),
    ('1GB', 'CHEV', 'T'), ('3GC', 'CHEV', 'T'), ('1GT', 'GMC', 'T'), ('2GT', 'GMC', 'T'),
    ('3GT', 'GMC', 'T'), ('1GD', 'GMC', 'T'), ('1GK', 'GMC', 'P'), ('1G4', 'BUIC', 'P'),
    ('2G4', 'BUIC', 'P'), ('1G6', 'CADI', 'P'), ('1GY', 'CADI', 'P'), ('1G2', 'PONT', 'P'),
    ('1G3', 'OLDS', 'P'), ('1G8', 'STRN', 'P'), ('1FA', 'FORD', 'P'), ('2FA', 'FORD', 'P'),
    ('3FA', 'FORD', 'P'), ('1ZV', 'FORD', 'P'), ('1FM', 'FORD', 'P'), ('2FM', 'FORD', 'P'),
    ('1FT', 'FORD', 'T'), ('1FD', 'FORD', 'T'), ('1LN', 'LINC', 'P'), ('5LM', 'LINC', 'P'),
    ('2LM', 'LINC', 'P'), ('1ME', 'MERC', 'P'), ('2ME', 'MERC', 'P'), ('1C3', 'CHRY', 'P'),
    ('2C3', 'CHRY', 'P'), ('2C4', 'CHRY', 'P'), ('1B3', 'DODG', 'P'), ('2B3', 'DODG', 'P'),
    ('1B7', 'DODG', 'T'), ('1D7', 'DODG', 'T'), ('1J4', 'JEEP', 'P'), ('1J8', 'JEEP', 'P'),
    ('1C6', 'RAM', 'T'), ('3C6', 'RAM', 'T'), ('5YJ', 'TSMR', 'P'), ('7SA', 'TSMR', 'P'),
    ('1HG', 'HOND', 'P'), ('2HG', 'HOND', 'P'), ('JHM', 'HOND', 'P'), ('19X', 'HOND', 'P'),
    ('5FN', 'HOND', 'P'), ('5J6', 'HOND', 'P'), ('2HK', 'HOND', 'P'), ('JH2', 'HONM', 'M'),
    ('1HF', 'HONM', 'M'), ('19U', 'ACUR', 'P'), ('JH4', 'ACUR', 'P'), ('5J8', 'ACUR', 'P'),
    ('JT2', 'TOYT', 'P'), ('JTD', 'TOYT', 'P'), ('4T1', 'TOYT', 'P'), ('2T1', 'TOYT', 'P'),
    ('5TD', 'TOYT', 'P'), ('JTE', 'TOYT', 'P'), ('JTM', 'TOYT', 'P'), ('4T3', 'TOYT', 'P'),
    ('2T3', 'TOYT', 'P'), ('5TF', 'TOYT', 'T'), ('5TE', 'TOYT', 'T'), ('JTH', 'LEXS', 'P'),
    ('2T2', 'LEXS', 'P'), ('JTJ', 'LEXS', 'P'), ('1N4', 'NISS', 'P'), ('JN1', 'NISS', 'P'),
    ('3N1', 'NISS', 'P'), ('5N1', 'NISS', 'P'), ('JN8', 'NISS', 'P'), ('1N6', 'NISS', 'T'),
    ('JNK', 'INFI', 'P'), ('JNR', 'INFI', 'P'), ('KMH', 'HYUN', 'P'), ('5NP', 'HYUN', 'P'),
    ('5NM', 'HYUN', 'P'), ('KM8', 'HYUN', 'P'), ('KMT', 'GENS', 'P'), ('KNA', 'KIA', 'P'),
    ('KND', 'KIA', 'P'), ('5XY', 'KIA', 'P'), ('5XX', 'KIA', 'P'), ('3KP', 'KIA', 'P'),
    ('JM1', 'MAZD', 'P'), ('JM3', 'MAZD', 'P'), ('1YV', 'MAZD', 'P'), ('3MZ', 'MAZD', 'P'),
    ('JF1', 'SUBA', 'P'), ('JF2', 'SUBA', 'P'), ('4S3', 'SUBA', 'P'), ('4S4', 'SUBA', 'P'),
    ('JA3', 'MITS', 'P'), ('JA4', 'MITS', 'P'), ('4A3', 'MITS', 'P'), ('WBA', 'BMW', 'P'),
    ('WBS', 'BMW', 'P'), ('WBX', 'BMW', 'P'), ('WBY', 'BMW', 'P'), ('5UX', 'BMW', 'P'),
    ('4US', 'BMW', 'P'), ('WB1', 'BMW', 'M'), ('WMW', 'MNNI', 'P'), ('WDB', 'MERZ', 'P'),
    ('WDD', 'MERZ', 'P'), ('W1K', 'MERZ', 'P'), ('WDC', 'MERZ', 'P'), ('W1N', 'MERZ', 'P'),
    ('4JG', 'MERZ', 'P'), ('55S', 'MERZ', 'P'), ('WAU', 'AUDI', 'P'), ('WA1', 'AUDI', 'P'),
    ('TRU', 'AUDI', 'P'), ('WVW', 'VOLK', 'P'), ('1VW', 'VOLK', 'P'), ('3VW', 'VOLK', 'P'),
    ('WVG', 'VOLK', 'P'), ('1V2', 'VOLK', 'P'), ('YV1', 'VOLV', 'P'), ('YV4', 'VOLV', 'P'),
    ('4V4', 'VOLV', 'T'), ('WP0', 'PORS', 'P'), ('WP1', 'PORS', 'P'), ('SAJ', 'JAGU', 'P'),
    ('SAL', 'LNDR', 'P'), ('ZFF', 'FERR', 'P'), ('ZAR', 'ALFA', 'P'), ('ZFA', 'FIAT', 'P'),
    ('ZAM', 'MASE', 'P'), ('ZHW', 'LAMO', 'P'), ('1HD', 'HD', 'M'), ('5HD', 'HD', 'M'),
    ('JYA', 'YAMA', 'M'), ('JKA', 'KAWK', 'M'), ('JS1', 'SUZI', 'M'), ('ZDM', 'DUCA', 'M'),
    ('SMT', 'TRIU', 'M'), ('56K', 'INDI', 'M'), ('1FU', 'FRHT', 'T'), ('1FV', 'FRHT', 'T'),
    ('3AK', 'FRHT', 'T'), ('1HT', 'INTL', 'T'), ('1XK', 'KW', 'T'), ('1XP', 'PTRB', 'T'),
    ('1M1', 'MACK', 'T'), ('1M2', 'MACK', 'T'), ('5KK', 'WSTR', 'T'), ('5PV', 'HINO', 'T'),
    ('JAL', 'ISU', 'T'), ('1UY', 'UTIL', 'C'), ('1JJ', 'WABA', 'C'), ('1GR', 'GDAN', 'C'),
    ('1UJ', 'JAYC', 'C'),
]

# Invented model names per vehicle kind: (name, body code, cylinders, fuel, price).
PASSENGER = [
    ("SEDAN LX", "4D", "04", "G", 21900), ("COUPE GT", "2D", "06", "G", 27800),
    ("TOURER SW", "SW", "04", "F", 24300), ("CROSS-4 UT", "UT", "06", "G", 31200),
    ("HATCH/S HB", "HB", "04", "G", 18900), ("VOYAGER MV", "MV", "06", "G", 29900),
    ("ROADSTER CV", "CV", "06", "G", 38400), ("HYBRID 4D", "4D", "04", "H", 26700),
    ("SPORT CP", "CP", "08", "G", 41800), ("ELECTRA 4D", "4D", "00", "E", 44900),
]
TRUCK = [
    ("F-150 XL", "PK", "08", "G", 34900), ("HAULER 2500", "PK", "08", "D", 45600),
    ("CARGO VN", "VN", "06", "G", 33800), ("BOX\\TRUCK", "BX", "08", "D", 61200),
    ("CREW CAB", "CC", "08", "F", 42700), ("TRAIL UT", "UT", "06", "G", 36100),
]
MOTORCYCLE = [
    ("CRUISER 1200", "MC", "02", "G", 15900), ("SPORT-R 600", "MC", "04", "G", 11400),
    ("TOURING 1800", "MC", "06", "G", 24800), ("STREET 500", "MC", "02", "G", 6900),
]
TRAILER = [("UTILITY TL", "TL", "00", " ", 4900)]
KINDS = {"P": (PASSENGER, 3), "T": (TRUCK, 2), "M": (MOTORCYCLE, 2), "C": (TRAILER, 1)}
KEYS = "ABCDEFGHJKLMNPRSTUVWXYZ123456789"


def main():
    families = {}
    rows = []
    for index, (wmi, make, kind) in enumerate(MAKERS):
        family = families.setdefault(make, "%s%03d" % (make[0], len(families) + 1))
        names, count = KINDS[kind]
        for n in range(count):
            name, body, cylinders, fuel, price = names[(index + n) % len(names)]
            key = KEYS[(index + n) % len(KEYS)] + KEYS[(index * 7 + n * 3) % len(KEYS)]
            series = "%s%02d" % (name[0], (index + n) % 100)
            model = "%s%02d" % (kind, (index * 3 + n) % 100)
            rows.append((wmi, key, make, kind, family, series, model, body, cylinders, fuel,
                         "%05d" % (price + 100 * (index % 17)), name))
    with open("VinTable.inc", "w") as out:
        out.write("// Written by tools/make_tables.py; do not edit.\n")
        out.write("// wmi, model key, make, type, series, model, body, cylinders, fuel, price\n")
        for r in sorted(rows, key=lambda r: (r[0], rows.index(r))):
            out.write('{"%s", "%s", "%s", \'%s\', "%s", "%s", "%s", "%s", \'%s\', "%s"},\n'
                      % (r[0], r[1], r[2], r[3], r[5], r[6], r[7], r[8], r[9], r[10]))
    with open("data/SPELL2ND.2ND", "w") as out:
        for make, family in families.items():
            out.write("%-5s%s %s\n" % (make, family, make))
        out.write("END OF FAMILIES\n")
    with open("data/SPELL.TAB", "w") as out:
        seen = set()
        for r in rows:
            wmi, key, make, kind, family, series, model = r[:7]
            code = model if kind == "M" else series + (model if kind == "T" else "")
            line = "%-11s%-27s" % (kind + family + code, r[11])
            if line[:11] not in seen:
                seen.add(line[:11])
                out.write(line + "\n")
        out.write("END OF MODELS\n")


if __name__ == "__main__":
    main()
