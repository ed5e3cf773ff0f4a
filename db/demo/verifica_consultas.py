#!/usr/bin/env python3
"""Turns every ```sql block of CONSULTAS.md into a psql script (on stdout): the statement goes
through a rough emulation of the station's adapter (three-part package names, SEQ.NEXTVAL,
SYSDATE, BEGIN ... END; around one call, :name -> $n) and is run as QPSQL runs it, PREPARE ... AS
then EXECUTE with the literals of its "-- exec:" lines, inside one transaction that is rolled
back. With the argument "explain" it prints EXPLAIN of each execution instead.

  python3 db/demo/verifica_consultas.py db/demo/CONSULTAS.md > /tmp/c.sql
  runuser -u postgres -- psql -X -h DIR/sock -p PORT -U postgres -d pcr_modelo -f /tmp/c.sql
"""
import re, sys, datetime
src = open(sys.argv[1]).read()
hoje = datetime.date.today()
subst = {'{hoje}': hoje.isoformat(), '{ontem}': (hoje - datetime.timedelta(days=1)).isoformat()}
explain = len(sys.argv) > 2 and sys.argv[2] == 'explain'

def adapt(sql):
    # BEGIN owner.pkg.routine(args); END;  /  BEGIN owner.routine; END;
    m = re.match(r'(?is)^\s*begin\s+(.*?);\s*end;\s*$', sql)
    if m:
        call = m.group(1).strip()
        parts = re.match(r'(?is)^([\w.]+)\s*(\(.*\))?$', call)
        name, args = parts.group(1), parts.group(2) or '()'
        segs = name.split('.')
        if len(segs) == 3: segs = segs[1:]
        sql = 'SELECT ' + '.'.join(segs).lower() + args
    # owner.seq.NEXTVAL
    sql = re.sub(r'(?i)\b(\w+)\.(\w+)\.NEXTVAL\b', lambda m: "nextval('%s.%s')" % (m.group(1).lower(), m.group(2).lower()), sql)
    # owner.PKG_x.routine -> pkg_x.routine (+ () when no argument list)
    def pkg(m):
        r = m.group(2).lower() + '.' + m.group(3).lower()
        rest = sql[m.end():]
        return r if rest.lstrip().startswith('(') else r + '()'
    sql = re.sub(r'(?i)\b(\w+)\.(pkg_\w+)\.(\w+)\b', pkg, sql)
    sql = re.sub(r'(?i)\bSYSDATE\b(?!\s*\()', 'sysdate()', sql)
    # :name -> $n
    names = []
    def par(m):
        n = m.group(1).upper()
        if n not in names: names.append(n)
        return '$%d' % (names.index(n) + 1)
    sql = re.sub(r"(?<![:\w]):(\w+)", par, sql)
    return sql, names

out = ["\\set ON_ERROR_ROLLBACK on", "\\pset pager off", "BEGIN;", "SELECT pkg_vorta.set_empresa(1);"]
# every sql block with the nearest heading before it
n = 0
for m in re.finditer(r'```sql\n(.*?)```', src, re.S):
    head = re.findall(r'\n#+ ([^\n]*)', src[:m.start()])[-1]
    body = m.group(1)
    execs = re.findall(r'^-- exec:(.*)$', body, re.M)
    expect_err = '-- expect-error' in body
    sql = '\n'.join(l for l in body.splitlines() if not l.startswith('-- ')).strip()
    asql, names = adapt(sql)
    n += 1
    out.append("\\echo '######## %s%s'" % (head.replace("'", ""), ' (expect error)' if expect_err else ''))
    out.append("\\echo '%s'" % ('params: ' + ', '.join(names)))
    out.append("PREPARE q%d AS %s;" % (n, asql))
    for e in execs:
        e = e.split('->')[0].strip()
        for k, v in subst.items(): e = e.replace(k, v)
        out.append("\\echo '-- exec (%s)'" % e.replace("'", ""))
        if explain:
            out.append("EXPLAIN (COSTS OFF) EXECUTE q%d%s;" % (n, '(%s)' % e if e else ''))
        else:
            out.append("EXECUTE q%d%s;" % (n, '(%s)' % e if e else ''))
out.append("ROLLBACK;")
print('\n'.join(out))
